"""Pages for the pane's Wine tests, served on loopback, and the runner that starts a Windows
test program under Wine against them.

    pane_server.py <program.exe> [args...]

Sets WEBPANE_TEST_BASE (the server), WEBPANE_TEST_REFUSED_PORT (a port nobody listens on) and
WEBPANE_TEST_OPENED (file a stand-in for the system's web browser appends addresses to), and
exits with the program's exit code.
"""
import http.server
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests"))
import wintest  # noqa: E402

PAGES = {
    "/painted": """<html><head><title>Painted 麻将 &amp; &lt;ok&gt;</title></head>
<body style="margin:0;background:rgb(255,128,0);font:20px sans-serif">
<div style="position:absolute;left:8px;top:8px;color:#000">hello 你好</div>
<div style="position:absolute;right:0;bottom:0;width:200px;height:200px;background:rgb(0,0,255)"></div>
</body></html>""",
    "/typing": """<html><head><title>typing</title></head><body style="margin:0">
<form action="/submitted" method="get">
<input id="q" name="q" style="position:absolute;left:0;top:0;width:300px;height:60px;font-size:20px"
       oninput="document.title='typed:'+this.value">
</form></body></html>""",
    "/lobby": """<html><head><title>lobby 0</title></head><body style="margin:0">
<a href="lobbyprotocol://join?table=1" style="position:absolute;left:0;top:0;width:200px;height:50px;display:block;background:#ddd">link</a>
<button style="position:absolute;left:0;top:60px;width:200px;height:50px"
        onclick="location.href='lobbyprotocol://script?table=2'">script</button>
<form action="lobbyprotocol://form" method="get"><input type="hidden" name="t" value="3">
<button style="position:absolute;left:0;top:120px;width:200px;height:50px">form</button></form>
<a href="/landed" style="position:absolute;left:0;top:200px;width:200px;height:50px;display:block;background:#ccf">ordinary</a>
<div style="position:absolute;left:300px;top:0;width:300px;height:300px;background:#efe"
     onclick="n++;document.title='lobby '+n"></div>
<script>var n = 0;</script></body></html>""",
    "/landed": "<html><head><title>landed</title></head><body>landed</body></html>",
    "/fast": "<html><head><title>fast</title></head><body>fast</body></html>",
    "/abort": """<html><head><title>abort</title></head><body><script>
location.href = '/slow';
setTimeout(function () { location.href = '/fast'; }, 300);
</script></body></html>""",
    "/popup": """<html><head><title>popup page</title></head><body style="margin:0">
<button style="position:absolute;left:0;top:0;width:200px;height:50px"
        onclick="window.open(location.origin + '/outside?from=popup')">open</button></body></html>""",
    "/closer": """<html><head><title>closer</title></head><body style="margin:0">
<button style="position:absolute;left:0;top:0;width:200px;height:50px"
        onclick="window.open('javascript:close()')">close</button></body></html>""",
    "/outside": "<html><head><title>outside</title></head><body>outside</body></html>",
    "/anim": """<html><head><title>anim</title></head><body style="margin:0;overflow:hidden">
<div id="b" style="position:absolute;width:100px;height:100px;background:#f00"></div>
<script>
const b = document.getElementById('b');
function step(t) { b.style.left = (t / 3 % 700) + 'px'; b.style.top = (t / 5 % 500) + 'px';
  document.body.style.background = 'hsl(' + (t / 20 % 360) + ',60%,50%)'; requestAnimationFrame(step); }
requestAnimationFrame(step);
</script></body></html>""",
}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/slow":
            time.sleep(3)
            body = "<html><head><title>slow</title></head><body>slow</body></html>"
        elif url.path == "/color":
            c = urllib.parse.parse_qs(url.query).get("c", ["ffffff"])[0]
            if not all(ch in "0123456789abcdefABCDEF" for ch in c):
                c = "ffffff"
            body = "<html><head><title>%s</title></head><body style='background:#%s'></body></html>" % (c, c)
        elif url.path == "/recolor":
            # Green, then red after a while: a change no event of the pane's own comes with.
            body = ("<html><head><title>recolor</title></head><body style='background:#00c000'><script>"
                    "setTimeout(() => { document.body.style.background = '#c00000'; }, 1500);</script></body></html>")
        elif url.path == "/submitted":
            q = urllib.parse.parse_qs(url.query).get("q", [""])[0]
            body = "<html><head><title>submitted:%s</title></head><body></body></html>" % (
                q.replace("&", "&amp;").replace("<", "&lt;"))
        elif url.path in PAGES:
            body = PAGES[url.path]
        else:
            self.send_error(404)
            return
        data = body.encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        try:
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the browser gave up on this load (aborted navigations do)

    def log_message(self, *args):
        pass


def serve():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def refused_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def main():
    server = serve()
    work = tempfile.mkdtemp(prefix="webpane-test-")
    env = dict(os.environ)
    opened = wintest.stand_in_browser(work, env)
    env["WEBPANE_TEST_BASE"] = "http://127.0.0.1:%d" % server.server_address[1]
    env["WEBPANE_TEST_REFUSED_PORT"] = str(refused_port())
    env["WEBPANE_TEST_OPENED"] = wintest.winpath(opened)
    rc = subprocess.call([wintest.WINE_RUN] + sys.argv[1:], env=env, stdin=subprocess.DEVNULL)
    server.shutdown()
    subprocess.call(["rm", "-rf", work])
    return rc


if __name__ == "__main__":
    sys.exit(main())
