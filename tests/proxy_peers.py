"""Real proxy servers from Debian as test peers, each on a free loopback port.

    twist3 socks   SOCKS4 and 4A; logs the user id it received (user b'bob')
    danted         SOCKS4 and SOCKS5 without authentication
    microsocks     SOCKS5 with user name and password (RFC 1929)
    tinyproxy      HTTP CONNECT, with or without Basic authorisation
    p80            the port-80 service stand-in of tools/p80svc (not a Debian package)
    http_noconnect tinyproxy that allows CONNECT to port 443 only (403 for the game port)
    tunnel*        the HTTP tunnel server stand-in of tools/tunnel, one per mode
    game           a game port stand-in that greets with GAME_GREETING and echoes

Use from Python (`with peers() as p: p["socks5_auth"].port`), or run a test program
with every peer up and their ports in the environment:

    python3 tests/proxy_peers.py run -- PROGRAM ARGS...

sets TESS_<NAME>_PORT and TESS_<NAME>_LOG for every peer below (names upper-cased), plus
TESS_PROXY_USER / TESS_PROXY_PASS for the ones that need credentials.
What they answer: twisted 00 5A / 00 5B; dante SOCKS5 reply 05 for a closed target;
microsocks 05 FF to an offer without user/password and 01 02 to a wrong password;
tinyproxy 200 Connection established, 407 without and 401 with wrong credentials,
500 for a closed target. Use only dotted addresses or "localhost" as targets: other
names would need real DNS.
"""
import contextlib
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

USER = "tessuser"
PASSWORD = "s3cret"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Peer:
    """One proxy process; its output (the proxy's log) goes to `log`."""

    def __init__(self, name, argv_for_port, config=None, ready_timeout=10.0):
        self.name = name
        self.dir = tempfile.mkdtemp(prefix="tess-%s-" % name)
        self.log = os.path.join(self.dir, "log")
        # free_port can race with another test: retry a start that does not come up.
        for _ in range(5):
            self.port = free_port()
            argv = argv_for_port(self.port, self.dir)
            if config:
                with open(os.path.join(self.dir, config[0]), "w") as f:
                    f.write(config[1](self.port))
            with open(self.log, "wb") as out:
                self.proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out,
                                             stderr=subprocess.STDOUT, cwd=self.dir)
            if self._wait_ready(ready_timeout):
                return
            self.stop()
        raise RuntimeError("%s did not start; log:\n%s" % (name, self.log_text()))

    def _wait_ready(self, timeout):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.proc.poll() is not None:
                return False
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=0.5):
                    return True
            except OSError:
                time.sleep(0.01)
        return False

    def log_text(self):
        try:
            with open(self.log, "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def start_socks4a():
    return Peer("socks4a", lambda port, d: ["twist3", "socks", "-i", "127.0.0.1", "-p", str(port)])


def _dante_conf(port):
    return ("logoutput: stderr\n"
            "internal: 127.0.0.1 port = %d\n"
            "external: 127.0.0.1\n"
            "clientmethod: none\n"
            "socksmethod: none\n"
            "client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }\n"
            "socks pass { from: 127.0.0.0/8 to: 0.0.0.0/0 command: connect }\n" % port)


def start_dante():
    return Peer("dante", lambda port, d: ["danted", "-f", os.path.join(d, "danted.conf"),
                                          "-p", os.path.join(d, "danted.pid")],
                config=("danted.conf", _dante_conf))


def start_socks5_auth(user=USER, password=PASSWORD):
    return Peer("socks5_auth", lambda port, d: ["microsocks", "-i", "127.0.0.1", "-p", str(port),
                                                "-u", user, "-P", password])


def _tinyproxy_conf(user, password, connect_ports=None):
    def conf(port):
        text = ("Port %d\nListen 127.0.0.1\nTimeout 60\nMaxClients 50\nLogLevel Info\n"
                "Allow 127.0.0.1\nDisableViaHeader Yes\n" % port)
        if user:
            text += "BasicAuth %s %s\n" % (user, password)
        for p in connect_ports or []:
            text += "ConnectPort %d\n" % p
        return text
    return conf


def start_http(user=None, password=None, name=None, connect_ports=None):
    name = name or ("http_auth" if user else "http")
    return Peer(name, lambda port, d: ["tinyproxy", "-d", "-c", os.path.join(d, "tinyproxy.conf")],
                config=("tinyproxy.conf", _tinyproxy_conf(user, password, connect_ports)))


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def start_p80():
    """The port-80 service stand-in (tools/p80svc): forwards after the 0x663 header."""
    return Peer("p80", lambda port, d: [sys.executable, os.path.join(ROOT, "tools", "p80svc", "p80_standin.py"),
                                        "--port", str(port)])


def start_tunnel(name, *args):
    """The HTTP tunnel server stand-in (tools/tunnel) in one of its modes."""
    return Peer(name, lambda port, d: [sys.executable, os.path.join(ROOT, "tools", "tunnel", "tunnel_standin.py"),
                                       "--port", str(port)] + list(args))


TUNNEL_MODES = ["refuse", "noserial", "continue", "longheader", "closemid", "garbage", "badlocation"]

GAME_GREETING = b"GAME\x01\x02"

_GAME_SERVER = r"""
import socket, sys, threading
greeting = bytes.fromhex(sys.argv[2])
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", int(sys.argv[1])))
listener.listen(16)
def serve(conn):
    with conn:
        conn.sendall(greeting)
        while True:
            data = conn.recv(65536)
            if not data:
                return
            conn.sendall(data)
while True:
    conn, _ = listener.accept()
    threading.Thread(target=serve, args=(conn,), daemon=True).start()
"""


def start_game():
    """A game port stand-in: greets every connection with GAME_GREETING, then echoes."""
    return Peer("game", lambda port, d: [sys.executable, "-c", _GAME_SERVER, str(port), GAME_GREETING.hex()])


STARTERS = {
    "socks4a": start_socks4a,
    "dante": start_dante,
    "socks5_auth": start_socks5_auth,
    "http": start_http,
    "http_auth": lambda: start_http(USER, PASSWORD),
    "p80": start_p80,
    "game": start_game,
    # CONNECT only to port 443: a CONNECT to the game port is refused (403).
    "http_noconnect": lambda: start_http(name="http_noconnect", connect_ports=[443]),
    "tunnel": lambda: start_tunnel("tunnel"),
    "tunnel_r3": lambda: start_tunnel("tunnel_r3", "--redirect", "3"),
    "tunnel_r4": lambda: start_tunnel("tunnel_r4", "--redirect", "4"),
}
for _mode in TUNNEL_MODES:
    STARTERS["tunnel_" + _mode] = (lambda m: lambda: start_tunnel("tunnel_" + m, "--mode", m))(_mode)


@contextlib.contextmanager
def peers(names=None):
    started = {}
    try:
        for name in names or STARTERS:
            started[name] = STARTERS[name]()
        yield started
    finally:
        for peer in started.values():
            peer.stop()
            shutil.rmtree(peer.dir, ignore_errors=True)


def main(argv):
    if len(argv) < 3 or argv[0] != "run" or argv[1] != "--":
        print(__doc__)
        return 2
    with peers() as up:
        env = dict(os.environ, TESS_PROXY_USER=USER, TESS_PROXY_PASS=PASSWORD)
        for name, peer in up.items():
            env["TESS_%s_PORT" % name.upper()] = str(peer.port)
            env["TESS_%s_LOG" % name.upper()] = peer.log
        return subprocess.call(argv[2:], env=env)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
