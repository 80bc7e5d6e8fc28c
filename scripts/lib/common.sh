# Shared by the scripts: where things are, what the machine needs, and Wine prefixes.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export WINEDEBUG=-all

# Debian packages the build, the tests and the demo need.
packages=(cmake make g++ googletest g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth imagemagick x11-utils xdotool
          clang libclang-rt-14-dev clang-format sqlite3)

ensure_packages() { install_missing "${packages[@]}"; }

# Installs those of the given Debian packages that are not installed yet.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
  fi
}

# A fresh Wine prefix is a fresh Windows user. Created once (wineboot -i takes
# several seconds); the Mono and Gecko installers are skipped.
ensure_wineprefix() {
  local prefix=$1
  if [ ! -f "$prefix/system.reg" ]; then
    mkdir -p "$prefix"
    WINEPREFIX=$prefix WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1 || true
    WINEPREFIX=$prefix wineserver -w
  fi
  sandbox_prefix "$prefix"
  # Debian's Wine does not find its own fonts (Marlett draws the caption
  # buttons, Tahoma the captions): give the prefix copies of them.
  if [ -d /usr/share/wine/fonts ] && [ ! -f "$prefix/drive_c/windows/Fonts/marlett.ttf" ]; then
    cp /usr/share/wine/fonts/*.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
  fi
}

# A new prefix links the profile's Desktop, Documents, Templates... to the Unix
# home folder. A cleaner deletes for real, so every such link becomes a plain
# folder before anything runs in the prefix; links that stay within it (a test's own) are left.
sandbox_prefix() {
  local prefix=$1 link inside
  inside=$(realpath "$prefix")/
  while IFS= read -r -d '' link; do
    # Links within the prefix (a test's own) stay; a link that leads out of it goes.
    case "$(realpath -m "$link")/" in "$inside"*) continue ;; esac
    rm -f "$link"
    mkdir -p "$link"
  done < <(find "$prefix/drive_c/users" -type l -print0 2>/dev/null)
}

# Without a window manager (Xvfb) Wine draws the window frame itself.
wine_draws_frames() {
  local prefix=$1
  WINEPREFIX=$prefix wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  WINEPREFIX=$prefix wineserver -w
}

build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j2 ${2:+--target $2}
}
