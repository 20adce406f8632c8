"""Serves the sample game page on loopback and records what each visit's address carried.

    gamepage_server.py [--port N] [--root DIR] [--report FILE]

Prints "gamepage: serving on PORT" once listening. Every request to /report?QUERY appends
the raw QUERY (as sent, still URL-encoded) as one line to FILE. Not shipped: for the tests,
the demo and the benchmark.
"""
import argparse
import functools
import http.server
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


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


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--root", default=os.path.join(HERE, "..", "..", "data", "game"))
    ap.add_argument("--report")
    a = ap.parse_args()
    Handler.report = a.report
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port),
                                             functools.partial(Handler, directory=a.root))
    print("gamepage: serving on %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
