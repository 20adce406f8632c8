"""The game's side of the client's page: serves the sample game page on loopback, records what
each visit's address carried, and answers the ticket service's request on port 2000.

    gamepage_server.py [--port N] [--root DIR] [--report FILE] [--ticket TEXT]

Prints "gamepage: serving on PORT" once listening and, with --ticket, "gamepage: tickets on
ADDRESS" (a loopback address of its own: the ticket port is fixed at 2000). Every request to
/report?QUERY appends the raw QUERY (still URL-encoded) as one line to FILE; every ticket
request is printed as "gamepage: ticket-request 0xID LENGTH NAME LOBBYTICKET" (GBK bytes shown
as hexadecimal when not ASCII). Not shipped: for the tests, the demo and the benchmark.
"""
import argparse
import functools
import http.server
import os
import random
import socket
import struct
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
TICKET_PORT = 2000
LONG = 0x80000000


class Handler(http.server.SimpleHTTPRequestHandler):
    report = None

    def do_GET(self):
        if self.path.startswith("/report"):
            query = self.path.partition("?")[2]
            if self.report:
                with open(self.report, "a", encoding="ascii", errors="replace") as f:
                    f.write(query + "\n")
            self.send_response(204)
            self.end_headers()
            return
        super().do_GET()

    def log_message(self, *args):
        pass


class TicketService:
    """Grants every request (result 1, value 7) the same ticket; keeps what was asked."""

    def __init__(self, ticket, on_request=None):
        self.ticket, self.requests, self.on_request = ticket, [], on_request
        for _ in range(50):
            self.address = "127.0.%d.%d" % (random.randint(1, 254), random.randint(2, 254))
            try:
                self.listener = socket.create_server((self.address, TICKET_PORT))
                break
            except OSError:
                continue
        else:
            raise OSError("no loopback address with port %d free" % TICKET_PORT)
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                sock, _ = self.listener.accept()
            except OSError:
                return
            with sock:
                self.answer(sock)

    def answer(self, sock):
        data = b""
        while len(data) < 8 + 148:
            chunk = sock.recv(4096)
            if not chunk:
                break
            data += chunk
        if len(data) < 8:
            return
        mid, length = struct.unpack("<II", data[:8])
        body = data[8:8 + length]
        request = (mid, length, body[:20].split(b"\0")[0], body[20:148].split(b"\0")[0])
        self.requests.append(request)
        if self.on_request:
            self.on_request(request)
        reply = struct.pack("<i", 7) + self.ticket + b"\0"
        sock.sendall(struct.pack("<III", mid | LONG, len(reply), 1) + reply)
        try:
            sock.recv(1)
        except OSError:
            pass

    def stop(self):
        self.listener.close()


def shown(raw):
    return raw.decode("ascii") if raw.isascii() else raw.hex()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--root", default=os.path.join(HERE, "..", "..", "data", "game"))
    ap.add_argument("--report")
    ap.add_argument("--ticket")
    a = ap.parse_args()
    Handler.report = a.report
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port),
                                             functools.partial(Handler, directory=a.root))
    print("gamepage: serving on %d" % server.server_address[1], flush=True)
    if a.ticket:
        tickets = TicketService(a.ticket.encode(), lambda r: print(
            "gamepage: ticket-request 0x%X %d %s %s" % (r[0], r[1], shown(r[2]), shown(r[3])), flush=True))
        print("gamepage: tickets on %s" % tickets.address, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
