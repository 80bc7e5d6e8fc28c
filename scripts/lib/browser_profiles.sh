# Browser profiles that Debian's chromium and firefox-esr write themselves,
# for the end-to-end test of the web options (tests/e2e/browser_profiles/).
# Made once and kept in build/browser-profiles while the script and the
# browsers' versions stay the same; the browsers run headless in homes of
# their own, with no network beyond 127.0.0.1.

browser_packages=(chromium firefox-esr python3 python3-websocket)

# Sets browser_profiles to the folder that holds them.
ensure_browser_profiles() {
  install_missing "${browser_packages[@]}"
  browser_profiles=$root/build/browser-profiles
  mkdir -p "$browser_profiles"
  # Each browser run has its own limit inside; this one bounds the whole.
  timeout 300 /usr/bin/python3 "$root/tests/e2e/browser_profiles/make_profiles.py" make "$browser_profiles"
}
