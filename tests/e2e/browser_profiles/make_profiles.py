#!/usr/bin/python3
"""Browser profiles written by the real browsers, for the end-to-end test.

`make_profiles.py make OUT` starts a local server whose page addresses carry
marker strings, drives Debian's chromium (DevTools protocol) and firefox-esr
(Marionette) over them headless, makes each browser bookmark one page, closes
them, and lays the profiles out under OUT/AppData as Windows keeps them. It
then checks with sqlite3 that the databases really hold the markers and writes
OUT/markers-before.txt (which files hold which marker).

`make_profiles.py check-firefox-bookmark PROFILE` checks in places.sqlite
(and its write-ahead log) that the bookmark is there and no visit is left;
`make_profiles.py check-chromium-history HISTORY` that Chromium's history
keeps no visit and no address but the bookmarked page's, its counts reset;
`make_profiles.py relaunch-chromium USER_DATA` and
`make_profiles.py relaunch-firefox ROAMING_PROFILE LOCAL_PROFILE` start the
browser again on a copy of a (cleaned) profile, load the bookmarked page and
check that the browser still has the bookmark; status 0 when all went well.

Every browser is given a home folder of its own under the output folder, no
network beyond 127.0.0.1, and a time limit.
"""

import hashlib
import http.server
import json
import os
import shutil
import signal
import socket
import socketserver
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

# Every string a clean of the web options must erase starts with this; the
# bookmarked page's address and title start with KEPT instead.
ERASED = "tvmark"
KEPT = "tvkeep"
BOOKMARKED_PATH = "/tvkeep-bookmarked.html"
BOOKMARK_TITLE = "tvkeep-bookmark-title"
FIREFOX_PROFILE = "tolvane.default"
CHROMIUM_SECOND_PROFILE = "Profile 1"

PAGES = {
    # Sets cookies (a header and a script), local and per-tab storage, then
    # goes on to the next page by script.
    "/tvmark-visited-1.html": """<title>tvmark-title-one</title><body>one<script>
document.cookie = "tvmark_script=tvmark-cookie-script; max-age=864000; path=/";
localStorage.setItem("tvmark-local-key", "tvmark-local-value");
sessionStorage.setItem("tvmark-tab-key", "tvmark-tab-value");
setTimeout(function () { location.href = "/tvmark-visited-2.html?q=tvmark-query"; }, 300);
</script>""",
    "/tvmark-visited-2.html": """<title>tvmark-title-two</title><body>two<script>
document.title = "tvmark-title-two-done";
</script>""",
    # The driver types into the fields and submits, as a user would.
    "/tvmark-form.html": """<title>tvmark-title-form</title><body>
<form id="f" method="get" action="/tvmark-submitted.html">
<input id="name" name="name" type="text" autocomplete="name">
<input id="email" name="email" type="email" autocomplete="email">
<input id="go" type="submit" value="Send">
</form>""",
    "/tvmark-submitted.html": """<title>tvmark-title-submitted</title><body>sent""",
    BOOKMARKED_PATH: """<title>tvkeep-bookmarked-title</title><body>kept<script>
document.cookie = "tvmark_bookmarked=tvmark-cookie-bookmarked; max-age=864000; path=/";
</script>""",
}
LOGIN_USER = "tvkeep-login-user"
LOGIN_PASSWORD = "tvkeep-login-password"
FORM_NAME = "tvmark-form-person"
FORM_EMAIL = "tvmark-form-mail@example.org"


def log(*args):
    print("browser profiles:", *args, flush=True)


class Server:
    """Serves PAGES on 127.0.0.1 and remembers the paths asked for."""

    def __init__(self):
        seen = self.seen = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                seen.append(self.path)
                page = PAGES.get(self.path.split("?")[0])
                if page is None:
                    self.send_error(404)
                    return
                body = ("<!doctype html>" + page).encode()
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                # Cached on disk, and a cookie from the server too.
                self.send_header("Cache-Control", "max-age=86400")
                if self.path.startswith("/tvmark-visited-1"):
                    self.send_header("Set-Cookie", "tvmark_header=tvmark-cookie-header; Max-Age=864000; Path=/")
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        socketserver.TCPServer.allow_reuse_address = True
        self.httpd = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def wait_for(self, path, seconds=20):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if any(p.split("?")[0] == path for p in self.seen):
                return True
            time.sleep(0.1)
        raise RuntimeError("the browser never asked for %s (asked for: %s)" % (path, self.seen))

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until(condition, seconds, what, process=None):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if process is not None and process.poll() is not None:
            raise RuntimeError("the browser ended early (status %d) waiting for %s" % (process.returncode, what))
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    raise RuntimeError("timed out: " + what)


def browser_env(home):
    """A home of its own, so that nothing is read from or written to the user's."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("WINE")}
    # Started from a Windows program under Wine, the search path may be Windows'.
    env["PATH"] = "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin"
    env.update(HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_CACHE_HOME=home + "/.cache",
               XDG_DATA_HOME=home + "/.local/share")
    # Chromium's singleton socket lives there, and a Unix socket's path is short.
    env["TMPDIR"] = tempfile.mkdtemp(prefix="tolvane-")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    return env


def start(command, env, logfile):
    return subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=logfile, stderr=subprocess.STDOUT,
                            start_new_session=True)


def stop(process, seconds):
    """Waits for the browser to end by itself; kills its whole group past the limit."""
    try:
        return process.wait(seconds)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        raise RuntimeError("the browser did not end by itself")
    finally:
        # The browser's child processes that outlived it.
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


# ---------------------------------------------------------------- Chromium

def chromium_command(user_data, port, profile):
    return ["/usr/bin/chromium", "--headless=new", "--no-sandbox", "--user-data-dir=" + user_data,
            "--profile-directory=" + profile,
            "--remote-debugging-port=%d" % port, "--remote-allow-origins=*", "--no-first-run",
            "--no-default-browser-check", "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--disable-default-apps", "--disable-breakpad", "--disable-crash-reporter",
            "--disable-domain-reliability", "--metrics-recording-only", "--password-store=basic",
            "--disable-gpu", "--disable-dev-shm-usage", "--proxy-server=127.0.0.1:9",
            "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
            "--disable-features=MediaRouter,OptimizationHints,Translate,AutofillServerCommunication",
            "about:blank"]


class DevTools:
    """One page of a running Chromium, over the DevTools protocol."""

    def __init__(self, port, process):
        import websocket  # Debian's python3-websocket

        def page():
            try:
                with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=2) as r:
                    targets = json.load(r)
            except OSError:
                return None
            pages = [t for t in targets if t.get("type") == "page"]
            return pages[0] if pages else None

        target = wait_until(page, 30, "Chromium's DevTools", process)
        with urllib.request.urlopen("http://127.0.0.1:%d/json/version" % port, timeout=5) as r:
            self.browser_url = json.load(r)["webSocketDebuggerUrl"]
        self.ws = websocket.create_connection(target["webSocketDebuggerUrl"], timeout=30, suppress_origin=True)
        self.next_id = 0

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError("script failed: %s" % result["exceptionDetails"])
        return result["result"].get("value")

    def wait_ready(self, path):
        wait_until(lambda: self.evaluate("location.pathname == %s && document.readyState == 'complete'"
                                         % json.dumps(path)), 20, "the page " + path)

    def navigate(self, url, path):
        self.call("Page.navigate", url=url)
        self.wait_ready(path)

    def close_browser(self):
        import websocket
        self.ws.close()
        browser = websocket.create_connection(self.browser_url, timeout=30, suppress_origin=True)
        browser.send(json.dumps({"id": 1, "method": "Browser.close"}))
        try:
            browser.recv()
        except Exception:
            pass
        browser.close()


def bookmarks_api(devtools, script):
    """Runs a script on the browser's own bookmarks page, where chrome.bookmarks is at hand."""
    devtools.call("Page.navigate", url="chrome://bookmarks/")
    wait_until(lambda: devtools.evaluate("typeof chrome != 'undefined' && !!chrome.bookmarks"), 20,
               "the bookmarks page")
    return devtools.evaluate(script)


def chromium_session(user_data, server, log_path, visit, profile="Default"):
    port = free_port()
    os.makedirs(user_data, exist_ok=True)
    home = os.path.dirname(user_data.rstrip("/")) + "/home"
    with open(log_path, "ab") as logfile:
        env = browser_env(home)
        process = start(chromium_command(user_data, port, profile), env, logfile)
        try:
            devtools = DevTools(port, process)
            result = visit(devtools)
            devtools.close_browser()
        except BaseException:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            raise
        finally:
            shutil.rmtree(env["TMPDIR"], ignore_errors=True)
        stop(process, 30)
    return result


def chromium_visits(devtools, server, keeps):
    """The pages, the form typed in and sent; when `keeps`, the bookmarked
    page too, bookmarked, and a password kept."""
    server.seen.clear()
    devtools.call("Page.enable")
    devtools.call("Page.navigate", url=server.url("/tvmark-visited-1.html"))
    server.wait_for("/tvmark-visited-2.html")
    devtools.wait_ready("/tvmark-visited-2.html")
    devtools.navigate(server.url("/tvmark-form.html"), "/tvmark-form.html")
    # Typed, as a user types: autofill keeps only what the user entered.
    for field, text in (("name", FORM_NAME), ("email", FORM_EMAIL)):
        devtools.evaluate("document.getElementById('%s').focus()" % field)
        devtools.call("Input.insertText", text=text)
    devtools.evaluate("document.getElementById('go').click()")
    server.wait_for("/tvmark-submitted.html")
    devtools.wait_ready("/tvmark-submitted.html")
    if not keeps:
        time.sleep(2)
        return
    devtools.navigate(server.url(BOOKMARKED_PATH), BOOKMARKED_PATH)
    # The browser bookmarks the page itself.
    bookmarks_api(devtools, "new Promise(r => chrome.bookmarks.create({parentId: '1', title: %s, url: %s}, r))"
                  % (json.dumps(BOOKMARK_TITLE), json.dumps(server.url(BOOKMARKED_PATH))))
    # And keeps a password for the server, which no clean may touch.
    devtools.call("Page.navigate", url="chrome://password-manager/passwords")
    wait_until(lambda: devtools.evaluate("typeof chrome != 'undefined' && !!chrome.passwordsPrivate"), 20,
               "the password manager")
    devtools.evaluate("chrome.passwordsPrivate.addPassword({url: %s, username: %s, password: %s, note: '', "
                      "useAccountStore: false})" % (json.dumps(server.url("/")), json.dumps(LOGIN_USER),
                                                    json.dumps(LOGIN_PASSWORD)))
    # The history's pages and the open tabs' record settle before the browser closes.
    time.sleep(2)


def chromium_bookmark_urls(devtools):
    found = bookmarks_api(devtools, "new Promise(r => chrome.bookmarks.search({title: %s}, r))"
                          % json.dumps(BOOKMARK_TITLE))
    return [b["url"] for b in found or []]


def make_chromium(work, server):
    """A user data folder with two profiles: Default, which bookmarks and
    keeps a password, and a second one that only visits."""
    user_data = work + "/chromium/User Data"
    chromium_session(user_data, server, work + "/chromium.log", lambda d: chromium_visits(d, server, True))
    chromium_session(user_data, server, work + "/chromium.log", lambda d: chromium_visits(d, server, False),
                     CHROMIUM_SECOND_PROFILE)
    return user_data


def relaunch_chromium(user_data_copy):
    server = Server()
    work = tempfile.mkdtemp(prefix="tolvane-chromium-")
    try:
        user_data = work + "/User Data"
        shutil.copytree(user_data_copy, user_data, symlinks=True)

        def visit(devtools):
            devtools.call("Page.enable")
            devtools.navigate(server.url(BOOKMARKED_PATH), BOOKMARKED_PATH)
            return chromium_bookmark_urls(devtools)

        urls = chromium_session(user_data, server, work + "/chromium.log", visit)
        if not any(u.endswith(BOOKMARKED_PATH) for u in urls):
            raise RuntimeError("Chromium lost the bookmark: %s" % urls)
        log("chromium ran on the cleaned profile and still has the bookmark", urls)
    finally:
        server.close()
        shutil.rmtree(work, ignore_errors=True)


# ---------------------------------------------------------------- Firefox

FIREFOX_PREFS = {
    # Nothing beyond the local server: updates, safe browsing, telemetry,
    # remote settings and the like go to a proxy that is not there.
    "network.proxy.type": 1, "network.proxy.http": "127.0.0.1", "network.proxy.http_port": 9,
    "network.proxy.ssl": "127.0.0.1", "network.proxy.ssl_port": 9, "network.proxy.no_proxies_on": "127.0.0.1",
    "network.proxy.allow_hijacking_localhost": False,
    "app.update.enabled": False, "app.update.auto": False, "app.normandy.enabled": False,
    "browser.safebrowsing.malware.enabled": False, "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False, "browser.safebrowsing.blockedURIs.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "datareporting.healthreport.uploadEnabled": False, "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.enabled": False, "toolkit.telemetry.unified": False,
    "browser.shell.checkDefaultBrowser": False, "browser.startup.page": 0,
    "browser.startup.homepage": "about:blank", "browser.newtabpage.enabled": False,
    "browser.aboutwelcome.enabled": False, "startup.homepage_welcome_url": "",
    "network.captive-portal-service.enabled": False, "network.connectivity-service.enabled": False,
    "network.dns.disablePrefetch": True, "network.prefetch-next": False, "network.http.speculative-parallel-limit": 0,
    "extensions.update.enabled": False, "extensions.getAddons.cache.enabled": False,
    "extensions.blocklist.enabled": False, "services.settings.server": "http://127.0.0.1:9/",
    "media.gmp-manager.url": "", "browser.region.network.url": "", "geo.enabled": False,
    "browser.search.update": False, "browser.discovery.enabled": False,
    "marionette.port": 0,
}


def write_user_js(profile, marionette_port):
    prefs = dict(FIREFOX_PREFS, **{"marionette.port": marionette_port})
    with open(profile + "/user.js", "w") as f:
        for name, value in prefs.items():
            f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))


class Marionette:
    """Firefox's remote control: length-prefixed JSON over TCP."""

    def __init__(self, port, process):
        def connect():
            try:
                return socket.create_connection(("127.0.0.1", port), timeout=30)
            except OSError:
                return None

        self.sock = wait_until(connect, 40, "Firefox's Marionette", process)
        self.buffer = b""
        self.read()  # the greeting
        self.next_id = 0
        self.call("WebDriver:NewSession", capabilities={"alwaysMatch": {"pageLoadStrategy": "normal"}})

    def read(self):
        while b":" not in self.buffer:
            self.receive()
        length, _, rest = self.buffer.partition(b":")
        while len(rest) < int(length):
            self.buffer = length + b":" + rest
            self.receive()
            length, _, rest = self.buffer.partition(b":")
        self.buffer = rest[int(length):]
        return json.loads(rest[:int(length)])

    def receive(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise RuntimeError("Marionette closed the connection")
        self.buffer += chunk

    def call(self, command, **params):
        self.next_id += 1
        data = json.dumps([0, self.next_id, command, params]).encode()
        self.sock.sendall(str(len(data)).encode() + b":" + data)
        while True:
            message = self.read()
            if message[0] == 1 and message[1] == self.next_id:
                if message[2]:
                    raise RuntimeError("%s: %s" % (command, message[2]))
                return message[3]

    def chrome(self, script):
        """Runs an async script in the browser's own (chrome) context."""
        self.call("Marionette:SetContext", value="chrome")
        try:
            return self.call("WebDriver:ExecuteAsyncScript", script=script, args=[])["value"]
        finally:
            self.call("Marionette:SetContext", value="content")

    def content(self, script):
        return self.call("WebDriver:ExecuteScript", script=script, args=[])["value"]

    def element(self, selector):
        found = self.call("WebDriver:FindElement", using="css selector", value=selector)["value"]
        return next(iter(found.values()))

    def wait_ready(self, path):
        wait_until(lambda: self.content("return location.pathname == %s && document.readyState == 'complete'"
                                        % json.dumps(path)), 20, "the page " + path)

    def quit(self):
        try:
            self.call("Marionette:Quit", flags=["eAttemptQuit"])
        except RuntimeError:
            pass
        self.sock.close()


def firefox_home(work):
    """A home whose profiles.ini names one profile; Firefox keeps its local
    half (the cache) apart from it, under the home's cache folder."""
    home = work + "/firefox-home"
    root = home + "/.mozilla/firefox"
    profile = root + "/" + FIREFOX_PROFILE
    os.makedirs(profile, exist_ok=True)
    with open(root + "/profiles.ini", "w") as f:
        f.write("[Profile0]\nName=tolvane\nIsRelative=1\nPath=%s\nDefault=1\n\n"
                "[General]\nStartWithLastProfile=1\nVersion=2\n" % FIREFOX_PROFILE)
    return home, profile


def firefox_local_half(home):
    """Where Firefox put the profile's local half, whichever cache root it chose."""
    for root in (home + "/.cache/mozilla/firefox", home + "/.cache/mozilla/firefox-esr"):
        if os.path.isdir(root + "/" + FIREFOX_PROFILE):
            return root + "/" + FIREFOX_PROFILE
    return None


def firefox_session(home, profile, log_path, visit, kill=False):
    """Runs Firefox on the profile; quits it as the user does, or kills it
    (which leaves its write-ahead logs full) when `kill`."""
    port = free_port()
    write_user_js(profile, port)
    with open(log_path, "ab") as logfile:
        env = browser_env(home)
        process = start(["/usr/bin/firefox-esr", "--headless", "--marionette", "-remote-allow-system-access",
                         "--no-remote", "-P", "tolvane"], env, logfile)
        try:
            marionette = Marionette(port, process)
            result = visit(marionette)
            if kill:
                os.killpg(process.pid, signal.SIGKILL)
            else:
                marionette.quit()
        except BaseException:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            raise
        finally:
            shutil.rmtree(env["TMPDIR"], ignore_errors=True)
        stop(process, 40)
    return result


def firefox_visits(marionette, server):
    server.seen.clear()
    marionette.call("WebDriver:Navigate", url=server.url("/tvmark-visited-1.html"))
    server.wait_for("/tvmark-visited-2.html")
    marionette.wait_ready("/tvmark-visited-2.html")
    marionette.call("WebDriver:Navigate", url=server.url("/tvmark-form.html"))
    for field, text in (("#name", FORM_NAME), ("#email", FORM_EMAIL)):
        marionette.call("WebDriver:ElementSendKeys", id=marionette.element(field), text=text)
    marionette.call("WebDriver:ElementClick", id=marionette.element("#go"))
    server.wait_for("/tvmark-submitted.html")
    marionette.wait_ready("/tvmark-submitted.html")
    marionette.call("WebDriver:Navigate", url=server.url(BOOKMARKED_PATH))
    # The browser bookmarks the page itself, on the toolbar.
    marked = marionette.chrome("""let done = arguments[arguments.length - 1];
const {PlacesUtils} = ChromeUtils.importESModule("resource://gre/modules/PlacesUtils.sys.mjs");
PlacesUtils.bookmarks.insert({parentGuid: PlacesUtils.bookmarks.toolbarGuid, url: %s, title: %s})
  .then(() => done(true), e => done(String(e)));""" % (
        json.dumps(server.url(BOOKMARKED_PATH)), json.dumps(BOOKMARK_TITLE)))
    if marked is not True:
        raise RuntimeError("Firefox did not bookmark the page: %s" % marked)
    # And keeps a password for the server, which no clean may touch.
    saved = marionette.chrome("""let done = arguments[arguments.length - 1];
let login = Cc["@mozilla.org/login-manager/loginInfo;1"].createInstance(Ci.nsILoginInfo);
login.init(%s, %s, null, %s, %s, "", "");
Services.logins.addLoginAsync(login).then(() => done(true), e => done(String(e)));""" % (
        json.dumps(server.url("")), json.dumps(server.url("")), json.dumps(LOGIN_USER), json.dumps(LOGIN_PASSWORD)))
    if saved is not True:
        raise RuntimeError("Firefox did not keep the password: %s" % saved)
    # Form history and the open tabs' record are written a moment later.
    time.sleep(3)


def firefox_bookmark_urls(marionette):
    return marionette.chrome("""let done = arguments[arguments.length - 1];
const {PlacesUtils} = ChromeUtils.importESModule("resource://gre/modules/PlacesUtils.sys.mjs");
PlacesUtils.bookmarks.search({title: %s})
  .then(r => done(r.map(b => b.url.href)), e => done([String(e)]));""" % json.dumps(BOOKMARK_TITLE))


def make_firefox(work, server, kill):
    os.makedirs(work)
    home, profile = firefox_home(work)
    firefox_session(home, profile, work + "/firefox.log", lambda m: firefox_visits(m, server), kill)
    return profile, firefox_local_half(home)


def relaunch_firefox(roaming_copy, local_copy):
    server = Server()
    work = tempfile.mkdtemp(prefix="tolvane-firefox-")
    try:
        home, profile = firefox_home(work)
        shutil.rmtree(profile)
        shutil.copytree(roaming_copy, profile, symlinks=True)
        if local_copy and os.path.isdir(local_copy):
            shutil.copytree(local_copy, home + "/.cache/mozilla/firefox/" + FIREFOX_PROFILE, symlinks=True)

        def visit(marionette):
            marionette.call("WebDriver:Navigate", url=server.url(BOOKMARKED_PATH))
            marionette.wait_ready(BOOKMARKED_PATH)
            return firefox_bookmark_urls(marionette)

        urls = firefox_session(home, profile, work + "/firefox.log", visit)
        if not any(u.endswith(BOOKMARKED_PATH) for u in urls):
            raise RuntimeError("Firefox lost the bookmark: %s" % urls)
        # A database the browser found broken is set aside and made anew.
        broken = [n for n in os.listdir(profile) if n.endswith(".corrupt")]
        if broken:
            raise RuntimeError("Firefox found broken databases: %s" % broken)
        log("firefox ran on the cleaned profile and still has the bookmark", urls)
    finally:
        server.close()
        shutil.rmtree(work, ignore_errors=True)


# ---------------------------------------------------------------- the checks

def rows(path, query):
    """Rows of a query on a copy of the database (its journal or WAL with it)."""
    with tempfile.TemporaryDirectory() as scratch:
        copy = scratch + "/db"
        shutil.copyfile(path, copy)
        for suffix in ("-wal", "-journal"):
            if os.path.exists(path + suffix):
                shutil.copyfile(path + suffix, copy + suffix)
        db = sqlite3.connect(copy)
        try:
            return db.execute(query).fetchall()
        finally:
            db.close()


def files_holding(top, text):
    """Every file under top holding the text, in ASCII or UTF-16LE."""
    needles = (text.encode(), text.encode("utf-16-le"))
    found = []
    for folder, _, names in os.walk(top):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            with open(path, "rb") as f:
                data = f.read()
            if any(n in data for n in needles):
                found.append(os.path.relpath(path, top))
    return sorted(found)


MARKERS = ["tvmark-visited-1", "tvmark-visited-2", "tvmark-query", "tvmark-title", "tvmark-form.html",
           "tvmark-submitted", "tvmark_header", "tvmark_script", "tvmark_bookmarked", "tvmark-cookie-header",
           "tvmark-cookie-script", "tvmark-cookie-bookmarked",
           "tvmark-local-key", "tvmark-local-value", "tvmark-tab-key", "tvmark-tab-value", FORM_NAME,
           FORM_EMAIL, "tvkeep-bookmarked", BOOKMARK_TITLE]


def check_before(out):
    """What the browsers wrote: the databases must hold the markers, or the
    clean would have nothing to prove."""
    chromium = out + "/AppData/Local/Chromium/User Data/Default"
    checks = [
        ("Chromium History urls", chromium + "/History", "SELECT url FROM urls", "tvmark-visited-1"),
        ("Chromium History visits of the form", chromium + "/History",
         "SELECT u.url FROM visits v JOIN urls u ON u.id = v.url", "tvmark-submitted"),
        ("Chromium Cookies", chromium + "/Cookies", "SELECT name || '=' || host_key FROM cookies", "tvmark_header"),
        ("Chromium Cookies (script)", chromium + "/Cookies", "SELECT name FROM cookies", "tvmark_script"),
        ("Chromium Web Data autofill", chromium + "/Web Data", "SELECT name || '=' || value FROM autofill",
         FORM_NAME),
        ("Chromium Login Data", chromium + "/Login Data", "SELECT username_value FROM logins", LOGIN_USER),
        ("Chromium %s History urls" % CHROMIUM_SECOND_PROFILE,
         chromium + "/../" + CHROMIUM_SECOND_PROFILE + "/History", "SELECT url FROM urls", "tvmark-visited-1"),
        ("Chromium %s Cookies" % CHROMIUM_SECOND_PROFILE, chromium + "/../" + CHROMIUM_SECOND_PROFILE + "/Cookies",
         "SELECT name FROM cookies", "tvmark_header"),
    ]
    for name in FIREFOX_PROFILES:
        firefox = out + "/AppData/Roaming/Mozilla/Firefox/Profiles/" + name
        checks += [
            ("Firefox %s places visits" % name, firefox + "/places.sqlite",
             "SELECT p.url FROM moz_historyvisits v JOIN moz_places p ON p.id = v.place_id", "tvmark-visited-1"),
            ("Firefox %s bookmark" % name, firefox + "/places.sqlite",
             "SELECT p.url || ' ' || b.title FROM moz_bookmarks b JOIN moz_places p ON p.id = b.fk",
             BOOKMARKED_PATH),
            ("Firefox %s cookies" % name, firefox + "/cookies.sqlite", "SELECT name FROM moz_cookies",
             "tvmark_header"),
            ("Firefox %s cookies (script)" % name, firefox + "/cookies.sqlite", "SELECT name FROM moz_cookies",
             "tvmark_script"),
            ("Firefox %s form history" % name, firefox + "/formhistory.sqlite",
             "SELECT fieldname || '=' || value FROM moz_formhistory", FORM_NAME),
        ]
    report, failed = [], []
    for what, path, query, marker in checks:
        try:
            found = [str(r[0]) for r in rows(path, query) if marker in str(r[0])]
        except (OSError, sqlite3.Error) as e:
            found = ["(%s)" % e]
        if not found or found[0].startswith("("):
            failed.append(what)
        report.append("%s: %s" % (what, "; ".join(found) or "MISSING"))
    for name in FIREFOX_PROFILES:
        logins = out + "/AppData/Roaming/Mozilla/Firefox/Profiles/" + name + "/logins.json"
        if not os.path.isfile(logins) or LOGIN_USER in open(logins).read():
            failed.append("Firefox %s logins.json (missing, or the user name not encrypted)" % name)
    if not os.path.isfile(chromium + "/Bookmarks") or BOOKMARKED_PATH not in open(chromium + "/Bookmarks").read():
        failed.append("Chromium Bookmarks")
    report.append("")
    report.append("write-ahead logs and journals that are not empty:")
    for folder, _, names in os.walk(out + "/AppData"):
        for n in sorted(names):
            path = os.path.join(folder, n)
            if n.endswith(("-wal", "-journal")) and os.path.getsize(path) > 0:
                report.append("  %s (%d bytes)" % (os.path.relpath(path, out + "/AppData"), os.path.getsize(path)))
    report.append("")
    for marker in MARKERS:
        report.append("%s in:" % marker)
        report += ["  " + p for p in files_holding(out + "/AppData", marker)]
    with open(out + "/markers-before.txt", "w") as f:
        f.write("\n".join(report) + "\n")
    if failed:
        raise RuntimeError("the browsers did not write what the test needs: %s (see %s/markers-before.txt)"
                           % (", ".join(failed), out))


# ---------------------------------------------------------------- make

# The Firefox profiles, as Windows names them, and whether the browser is
# killed rather than closed on each.
FIREFOX_PROFILES = {"tolvane.default": False, "tolvane.killed": True}


def stamp_text():
    """What the profiles depend on: this script and the browsers' versions."""
    with open(__file__, "rb") as f:
        text = hashlib.sha256(f.read()).hexdigest() + "\n"
    for command in (["/usr/bin/chromium", "--version"], ["/usr/bin/firefox-esr", "--version"]):
        result = subprocess.run(command, capture_output=True, text=True, timeout=30, env=browser_env_light())
        text += result.stdout.strip() + "\n"
    return text


def browser_env_light():
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    return env


def make(out):
    stamp = out + "/stamp"
    wanted = stamp_text()
    if os.path.isfile(stamp) and open(stamp).read() == wanted:
        log("reused", out)
        return
    work = out + "/work"
    for old in (stamp, out + "/markers-before.txt"):
        if os.path.exists(old):
            os.remove(old)
    shutil.rmtree(out + "/AppData", ignore_errors=True)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    local = out + "/AppData/Local"
    roaming = out + "/AppData/Roaming"
    mozilla = roaming + "/Mozilla/Firefox"
    server = Server()
    try:
        started = time.time()
        chromium = make_chromium(work, server)
        log("chromium done in %.0f s" % (time.time() - started))
        # Two browsers of the family on one machine: Chromium, and a copy where Chrome keeps its data.
        for vendor in ("Chromium", "Google/Chrome"):
            shutil.copytree(chromium, local + "/" + vendor + "/User Data", symlinks=True, ignore=linux_only)
        for name, kill in FIREFOX_PROFILES.items():
            started = time.time()
            firefox, firefox_local = make_firefox(work + "/" + name, server, kill)
            log("firefox %s done in %.0f s" % (name, time.time() - started))
            shutil.copytree(firefox, mozilla + "/Profiles/" + name, symlinks=True, ignore=linux_only)
            if firefox_local:
                shutil.copytree(firefox_local, local + "/Mozilla/Firefox/Profiles/" + name, symlinks=True,
                                ignore=linux_only)
            else:
                log("firefox kept no local half apart from the profile")
    finally:
        server.close()
    with open(mozilla + "/profiles.ini", "w", newline="\r\n") as f:
        f.write("[General]\nStartWithLastProfile=1\nVersion=2\n")
        for i, name in enumerate(FIREFOX_PROFILES):
            f.write("\n[Profile%d]\nName=%s\nIsRelative=1\nPath=Profiles/%s\n%s"
                    % (i, name.split(".")[1], name, "Default=1\n" if i == 0 else ""))
    check_before(out)
    shutil.rmtree(work, ignore_errors=True)
    with open(stamp, "w") as f:
        f.write(wanted)
    log("made", out)


def linux_only(folder, names):
    """What a browser leaves only on Linux: its lock links and sockets."""
    return [n for n in names if os.path.islink(os.path.join(folder, n)) or n.startswith("Singleton")
            or n == "lock"]


def check_firefox_bookmark(profile):
    """After a clean: the bookmark is there, no visit is left."""
    places = profile + "/places.sqlite"
    found = rows(places, "SELECT p.url, b.title, p.visit_count,"
                         " (SELECT count(*) FROM moz_historyvisits v WHERE v.place_id = p.id)"
                         " FROM moz_bookmarks b JOIN moz_places p ON p.id = b.fk")
    mine = [r for r in found if r[0].endswith(BOOKMARKED_PATH) and r[1] == BOOKMARK_TITLE]
    if not mine:
        raise RuntimeError("no bookmark of %s in %s: %s" % (BOOKMARKED_PATH, profile, found))
    if any(r[2] != 0 or r[3] != 0 for r in mine):
        raise RuntimeError("the bookmarked page still has visits (url, title, visit_count, visits): %s" % mine)
    visits = rows(places, "SELECT count(*) FROM moz_historyvisits")[0][0]
    if visits:
        raise RuntimeError("%d visits left in %s" % (visits, places))
    log("the bookmark is kept, without its visits:", mine)


def check_chromium_history(history):
    """After a clean: no visit is left; the only address a clean may keep is
    the bookmarked page's, its counts reset, as Chromium keeps it itself."""
    visits = rows(history, "SELECT count(*) FROM visits")[0][0]
    urls = rows(history, "SELECT url, visit_count, typed_count FROM urls")
    kept = [r for r in urls if not (r[0].endswith(BOOKMARKED_PATH) and r[1] == 0 and r[2] == 0)]
    if visits or kept:
        raise RuntimeError("%s keeps %d visits and these addresses (url, visit_count, typed_count): %s"
                           % (history, visits, kept))
    log("no visit is left in", history, urls)


def main(argv):
    if len(argv) == 3 and argv[1] == "make":
        make(os.path.abspath(argv[2]))
    elif len(argv) == 3 and argv[1] == "check-chromium-history":
        check_chromium_history(argv[2])
    elif len(argv) == 3 and argv[1] == "check-firefox-bookmark":
        check_firefox_bookmark(argv[2])
    elif len(argv) == 3 and argv[1] == "relaunch-chromium":
        relaunch_chromium(argv[2])
    elif len(argv) == 4 and argv[1] == "relaunch-firefox":
        relaunch_firefox(argv[2], argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    try:
        main(sys.argv)
    except RuntimeError as e:
        sys.exit("browser profiles: " + str(e))
