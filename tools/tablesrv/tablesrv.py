#!/usr/bin/env python3
"""Table server stand-in: a loopback listener speaking the client's framing.

Plays a script (see README.md) against each client that connects, answers the ticket request on
its own port, and prints what happens, one line per event, to stdout:
  listening PORT / ticket PORT / accepted / recv ID LEN RESULT HEXBODY / sent ID LEN /
  ticket-request NAME TICKET / client-closed / script-done
Usable as a program (tablesrv.py --script FILE) or imported by tests (Server, parse_script).
"""
import argparse
import queue
import shlex
import socket
import struct
import sys
import threading
import time
import zlib

import table_protocol

LONG, COMPRESSED = 0x80000000, 0x40000000
KINDS = {"identity": 0, "xor": 1, "add": 2, "sub": 3, "subtract": 3}
INVERSE = {0: 0, 1: 1, 2: 3, 3: 2}


def num(text):
    return int(text, 0)


class Transform:
    """The keyed byte-stream transform of client/net/README.md ("Payload transforms")."""

    def __init__(self, kind=0, shift=0, mul=1, inc=0, key=0):
        self.kind, self.shift, self.mul, self.inc, self.key = kind, shift, mul, inc, key & 0xFFFFFFFF

    def blob(self):
        return struct.pack("<BBHII", self.kind, self.shift, 0, self.mul, self.inc)

    def inverse(self, key):
        return Transform(INVERSE[self.kind], self.shift, self.mul, self.inc, key)

    def apply(self, data):
        if self.kind == 0 or not data:
            return bytes(data)
        out = bytearray(data)
        k, sh, mul, inc, kind = self.key, self.shift, self.mul, self.inc, self.kind
        for i, b in enumerate(out):
            kb = (k >> sh) & 0xFF
            out[i] = b ^ kb if kind == 1 else (b + kb) & 0xFF if kind == 2 else (b - kb) & 0xFF
            k = (k * mul + inc) & 0xFFFFFFFF
        self.key = k
        return bytes(out)


def parse_transform(text):
    """KIND[/SHIFT/MUL/INC], e.g. xor/8/69069/1."""
    parts = text.split("/")
    kind = KINDS[parts[0]] if parts[0] in KINDS else num(parts[0])
    vals = [num(p) for p in parts[1:]] + [0, 1, 0][len(parts) - 1:]
    return kind, vals[0], vals[1], vals[2]


def message(mid, body=b"", result=0):
    if mid & LONG:
        return struct.pack("<III", mid, len(body), result) + body
    return struct.pack("<II", mid, len(body)) + body


def compressed_message(mid, plain, result=0, length_word=None):
    word = len(plain) if length_word is None else length_word
    return message(mid | COMPRESSED, struct.pack("<I", word) + zlib.compress(plain), result)


def parse_body(text):
    """hex:0a0b / text:abc (GBK) / zeros:N / le32:1,2,3 / repeat:N:hexbyte; parts joined by '+'."""
    out = b""
    for part in text.split("+"):
        kind, _, val = part.partition(":")
        if kind == "hex":
            out += bytes.fromhex(val)
        elif kind == "text":
            out += val.encode("gbk")
        elif kind == "zeros":
            out += bytes(num(val))
        elif kind == "le32":
            out += b"".join(struct.pack("<I", num(v) & 0xFFFFFFFF) for v in val.split(","))
        elif kind == "repeat":
            n, _, byte = val.partition(":")
            out += bytes.fromhex(byte) * num(n)
        else:
            raise ValueError("unknown body part " + part)
    return out


def flood_body(size, mixed=False):
    """A flood message body: a byte ramp, or ("mixed") seeded noise over 16 symbols that zlib
    shrinks to about half, like real table data rather than a ramp it shrinks a thousandfold."""
    if mixed:
        import random
        rnd = random.Random(size)
        return bytes(rnd.choice(b"0123456789abcdef") for _ in range(size))
    return (bytes(range(256)) * (size // 256 + 1))[:size]


def parse_step(words):
    """One script step as (verb, options)."""
    verb, args = words[0], words[1:]
    opts = {"args": []}
    for a in args:
        if "=" in a:
            k, _, v = a.partition("=")
            opts[k] = v
        else:
            opts["args"].append(a)
    return verb, opts


def parse_script(text):
    """Steps and rules; a rule is 'on ID STEP...' and runs its step whenever ID arrives."""
    steps, rules, entries = [], {}, []
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        words = shlex.split(line)
        if words[0] == "on":
            rules.setdefault(num(words[1]), []).append(parse_step(words[2:]))
        elif words[0] == "login-entry":
            entries.append(parse_step(words)[1])
        elif words[0] == "login":
            opts = parse_step(words)[1]
            opts["entries"] = entries  # every login-entry line of the script, wherever it stands
            rules.setdefault(0x200, []).append(("login-reply", opts))
        elif words[0] == "exit-reply":
            rules.setdefault(0x21A, []).append(("exit-answer", parse_step(words)[1]))
        else:
            steps.append(parse_step(words))
    return steps, rules


class Connection:
    def __init__(self, sock, rules, log):
        self.sock, self.rules, self.log = sock, rules, log
        self.out = Transform()  # server -> client: inverse of the client's receive transform
        self.inn = Transform()  # client -> server: inverse of the client's send transform
        self.incoming = queue.Queue()
        self.closed = threading.Event()
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self.read_loop, daemon=True)
        self.reader.start()

    def write(self, data, chunk=0, delay=0.0):
        with self.lock:
            if self.out.kind:
                data = self.out.apply(data)
            if not chunk:
                self.sock.sendall(data)
                return
            for i in range(0, len(data), chunk):
                self.sock.sendall(data[i:i + chunk])
                if delay:
                    time.sleep(delay)

    def recv_exact(self, n):
        buf = b""
        while len(buf) < n:
            part = self.sock.recv(n - len(buf))
            if not part:
                return None
            buf += self.inn.apply(part)
        return buf

    def read_loop(self):
        try:
            while True:
                head = self.recv_exact(8)
                if head is None:
                    break
                mid, length = struct.unpack("<II", head)
                result = 0
                if mid & LONG:
                    extra = self.recv_exact(4)
                    if extra is None:
                        break
                    result = struct.unpack("<I", extra)[0]
                body = self.recv_exact(length) if length else b""
                if body is None:
                    break
                self.log("recv 0x%08X %d %d %s" % (mid, length, result, body[:64].hex()))
                said = table_protocol.describe_answer(mid, body)
                if mid == 0x200:
                    said = table_protocol.describe_login(body)
                if said:
                    self.log(said)
                self.incoming.put((mid, result, body))
                for verb, opts in self.rules.get(mid, []):
                    run_step(self, verb, opts, request=(mid, result, body))
        except OSError:
            pass
        self.log("client-closed")
        self.closed.set()


def run_step(conn, verb, opts, request=None):
    args = opts["args"]
    if verb == "send":
        mid = num(args[0])
        body = parse_body(opts["body"]) if "body" in opts else b""
        result = num(opts.get("result", "0"))
        if "compress" in args:
            lw = num(opts["lengthword"]) if "lengthword" in opts else None
            data = compressed_message(mid, body, result, lw)
        else:
            data = message(mid, body, result)
            if "length" in opts:  # a header that lies about its body
                data = data[:4] + struct.pack("<I", num(opts["length"]) & 0xFFFFFFFF) + data[8:]
        if "truncate" in opts:
            data = data[:num(opts["truncate"])]
        conn.write(data, num(opts.get("chunk", "0")), float(opts.get("delay", "0")))
        conn.log("sent 0x%08X %d" % (mid, len(data)))
    elif verb == "notice":
        mid, result, body = table_protocol.notice(args[0], opts)
        data = message(mid, body, result)
        conn.write(data)
        conn.log("sent 0x%08X %d" % (mid, len(data)))
    elif verb == "login-reply":
        answer = table_protocol.login_reply(opts, opts["entries"], parse_body)
        if answer is None:
            conn.log("login-unanswered")
        else:
            conn.write(message(0x80000200, answer[1], answer[0]))
            conn.log("sent 0x80000200 result %d entries %d" % (answer[0], len(opts["entries"])))
    elif verb == "exit-answer":
        how = args[0] if args else "granted"
        name = opts.get("name")
        if name is None and request is not None:
            name = request[2][:20].split(b"\0")[0].decode("gbk", "replace")
        if how == "none":
            conn.log("exit-unanswered")
        else:
            result = 1 if how == "granted" else num(opts.get("result", "0"))
            conn.write(message(0x8000021A, table_protocol.zstr(name or ""), result))
            conn.log("sent 0x8000021A result %d" % result)
    elif verb == "raw":
        conn.write(parse_body(args[0]), num(opts.get("chunk", "0")), float(opts.get("delay", "0")))
    elif verb == "flood":
        # COUNT messages of ID with SIZE-byte bodies (benchmarks). The bytes are built once and
        # written in 1 MB pieces, so that the stand-in outpaces any reader it is measured with.
        mid, count = num(args[0]), num(args[1])
        size = num(opts.get("size", "16"))
        body = flood_body(size, "mixed" in args)
        result = num(opts.get("result", "0"))
        one = compressed_message(mid, body, result) if "compress" in args else message(mid, body, result)
        per = max(1, (1 << 20) // len(one))
        batch = memoryview(one * per)
        sent = 0
        t0 = time.time()
        with conn.lock:
            while sent < count:
                n = min(count - sent, per)
                piece = batch[:n * len(one)]
                conn.sock.sendall(conn.out.apply(piece) if conn.out.kind else piece)
                sent += n
        conn.log("flooded %d %d %.3f" % (count, len(one), time.time() - t0))
    elif verb == "transform":
        skey, rkey = num(opts.get("skey", "0")), num(opts.get("rkey", "0"))
        send_t = Transform(*parse_transform(opts.get("send", "identity")))
        recv_t = Transform(*parse_transform(opts.get("recv", "identity")))
        body = struct.pack("<IIII", skey, rkey, 12, 12) + send_t.blob() + recv_t.blob()
        if "blob" in opts:  # a malformed blob as given
            body = parse_body(opts["blob"])
        with conn.lock:
            conn.sock.sendall(conn.out.apply(message(0x160, body)))
            if "blob" not in opts:
                conn.out = recv_t.inverse(rkey)
                conn.inn = send_t.inverse(skey)
        conn.log("sent 0x00000160 transforms")
    elif verb == "expect":
        want = num(args[0])
        end = time.time() + float(opts.get("timeout", "30"))
        while time.time() < end:
            try:
                mid, _, _ = conn.incoming.get(timeout=0.05)
            except queue.Empty:
                if conn.closed.is_set():
                    break
                continue
            if mid == want:
                conn.log("expected 0x%08X" % want)
                return True
        conn.log("missing 0x%08X" % want)
        return False
    elif verb == "sleep":
        time.sleep(float(args[0]))
    elif verb == "wait-close":
        conn.closed.wait(float(args[0]) if args else 60)
    elif verb == "close":
        try:
            conn.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        conn.sock.close()
    elif verb == "reset":
        conn.sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        conn.sock.close()
    else:
        raise ValueError("unknown step " + verb)
    return True


class Server:
    """Listens on loopback; each accepted client gets the script played in its own thread."""

    def __init__(self, script="", port=0, ticket_port=None, ticket_result=1, ticket="NEW-TICKET",
                 ticket_value=7, out=sys.stdout):
        self.steps, self.rules = parse_script(script)
        self.out = out
        self.lines = []
        self.lock = threading.Lock()
        self.listener = socket.create_server(("127.0.0.1", port))
        self.port = self.listener.getsockname()[1]
        self.ticket_listener = None
        self.ticket_result, self.ticket, self.ticket_value = ticket_result, ticket, ticket_value
        if ticket_port is not None:
            self.ticket_listener = socket.create_server(("127.0.0.1", ticket_port))
            self.ticket_port = self.ticket_listener.getsockname()[1]
        self.done = threading.Event()

    def log(self, line):
        with self.lock:
            self.lines.append(line)
            if self.out:
                self.out.write(line + "\n")
                self.out.flush()

    def start(self):
        self.log("listening %d" % self.port)
        threading.Thread(target=self.accept_loop, daemon=True).start()
        if self.ticket_listener:
            self.log("ticket %d" % self.ticket_port)
            threading.Thread(target=self.ticket_loop, daemon=True).start()
        return self

    def accept_loop(self):
        while True:
            try:
                sock, _ = self.listener.accept()
            except OSError:
                return
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            self.log("accepted")
            peer = sock.getpeername()
            self.log("peer %s %d" % (peer[0], peer[1]))
            threading.Thread(target=self.play, args=(sock,), daemon=True).start()

    def play(self, sock):
        conn = Connection(sock, self.rules, self.log)
        try:
            for verb, opts in self.steps:
                if not run_step(conn, verb, opts):
                    break
        except OSError as e:
            self.log("error %s" % e)
        self.log("script-done")
        conn.closed.wait(120)
        self.done.set()

    def ticket_loop(self):
        while True:
            try:
                sock, _ = self.ticket_listener.accept()
            except OSError:
                return
            threading.Thread(target=self.answer_ticket, args=(sock,), daemon=True).start()

    def answer_ticket(self, sock):
        conn = Connection.__new__(Connection)
        conn.sock, conn.inn = sock, Transform()
        head = conn.recv_exact(8)
        if head:
            mid, length = struct.unpack("<II", head)
            body = conn.recv_exact(length) or b""
            name = body[:20].split(b"\0")[0].decode("gbk", "replace")
            lobby = body[20:148].split(b"\0")[0].decode("gbk", "replace")
            self.log("ticket-request 0x%X %d %s %s" % (mid, length, name, lobby))
            if self.ticket_result is not None:
                reply = struct.pack("<i", self.ticket_value) + self.ticket.encode("gbk") + b"\0"
                sock.sendall(message(mid | LONG, reply, self.ticket_result))
        try:
            sock.recv(1)
        except OSError:
            pass
        sock.close()

    def stop(self):
        self.listener.close()
        if self.ticket_listener:
            self.ticket_listener.close()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--script", help="script file (default: accept and hold)")
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--ticket-port", type=int)
    ap.add_argument("--ticket-result", type=int, default=1)
    ap.add_argument("--ticket", default="NEW-TICKET")
    ap.add_argument("--once", action="store_true", help="end after the first client is done")
    a = ap.parse_args()
    text = open(a.script, encoding="utf-8").read() if a.script else "wait-close\n"
    srv = Server(text, a.port, a.ticket_port, a.ticket_result, a.ticket).start()
    try:
        if a.once:
            srv.done.wait()
        else:
            while True:
                time.sleep(3600)
    except KeyboardInterrupt:
        pass
    srv.stop()


if __name__ == "__main__":
    main()
