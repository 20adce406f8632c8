#!/usr/bin/env python3
"""HTTP tunnel server stand-in: the GET/POST pair to "/default.asp".

The GET (METHOD=CONNECT, SERVERIP/SERVERPORT: the game server's address and port bytes in
network order read as little-endian numbers) is answered "200 OK" with a SERIALNO header;
its response body then carries the game server's bytes. The POST with that SERIALNO has a
never-ending body: the client's bytes, carried to the game server.

Modes (--mode): normal; refuse (403); noserial (200 without SERIALNO); continue (100 before
the 200); longheader (a 200 header over 1024 bytes); closemid (closes inside the header);
garbage (a status line that is not HTTP); badlocation (302 to something not an address).
--redirect N: a GET whose "Redirect-Route" is hopK with K < N (no header: K = 0) gets a 302
to this stand-in with "Redirect-Route: hop<K+1>". Every request is logged to stdout as
"GET route=<value|none> serial=<value|none>" / "POST ...".
--game HOST:PORT sends every pair there instead of SERVERIP/SERVERPORT.
"""
import argparse
import asyncio
import itertools
import struct
import sys
from urllib.parse import parse_qs, urlsplit

pairs = {}  # serial -> future of the game connection's writer
serials = itertools.count(1000)


def log(text):
    print(text, flush=True)


async def read_header(reader):
    data = await reader.readuntil(b"\r\n\r\n")
    lines = data.decode("latin-1").split("\r\n")
    method, target, _ = (lines[0].split(" ", 2) + ["", ""])[:3]
    headers = {}
    for line in lines[1:]:
        if ":" in line:
            name, value = line.split(":", 1)
            headers[name.strip()] = value.strip()
    return method, target, headers


async def pump(reader, writer):
    try:
        while True:
            data = await reader.read(65536)
            if not data:
                break
            writer.write(data)
            await writer.drain()
    except (ConnectionError, asyncio.IncompleteReadError):
        pass
    finally:
        try:
            writer.close()
        except Exception:
            pass


async def handle(reader, writer, args):
    try:
        method, target, headers = await read_header(reader)
    except (asyncio.IncompleteReadError, asyncio.LimitOverrunError, ConnectionError):
        writer.close()
        return
    route = headers.get("Redirect-Route")
    log("%s route=%s serial=%s" % (method, route if route is not None else "none",
                                   headers.get("SERIALNO", "none")))
    if method == "GET":
        await handle_get(reader, writer, args, target, route)
    elif method == "POST":
        await handle_post(reader, writer, headers.get("SERIALNO", ""))
    else:
        writer.write(b"HTTP/1.0 405 Method Not Allowed\r\n\r\n")
        writer.close()


async def handle_get(reader, writer, args, target, route):
    hop = int(route[3:]) if route and route.startswith("hop") and route[3:].isdigit() else 0
    if hop < args.redirect:
        writer.write(("HTTP/1.0 302 Found\r\nLocation: 127.0.0.1:%d\r\nRedirect-Route: hop%d\r\n\r\n"
                      % (args.port, hop + 1)).encode())
        writer.close()
        return
    simple = {
        "refuse": b"HTTP/1.0 403 Forbidden\r\n\r\n",
        "noserial": b"HTTP/1.0 200 OK\r\nServer: stand-in\r\n\r\n",
        "longheader": b"HTTP/1.0 200 OK\r\nSERIALNO: 1\r\nX-Pad: " + b"p" * 1100 + b"\r\n\r\n",
        "closemid": b"HTTP/1.0 200 OK\r\nSERIAL",
        "garbage": b"\x00\xffGARBAGE LINE\r\n\r\n",
        "badlocation": b"HTTP/1.0 302 Found\r\nLocation: javascript:alert(1)\r\n\r\n",
    }
    if args.mode in simple:
        writer.write(simple[args.mode])
        await writer.drain()
        writer.close()
        return
    query = parse_qs(urlsplit(target).query, keep_blank_values=True)
    if args.game:
        host, port = args.game.rsplit(":", 1)
        port = int(port)
    else:
        ip = int(query.get("SERVERIP", ["0"])[0])
        host = ".".join(str(b) for b in struct.pack("<I", ip))
        port = struct.unpack(">H", struct.pack("<H", int(query.get("SERVERPORT", ["0"])[0])))[0]
    try:
        game_reader, game_writer = await asyncio.open_connection(host, port)
    except OSError:
        writer.write(b"HTTP/1.0 502 Bad Gateway\r\n\r\n")
        writer.close()
        return
    serial = str(next(serials))
    pairs[serial] = game_writer
    head = b""
    if args.mode == "continue":
        head = b"HTTP/1.1 100 Continue\r\n\r\n"
    head += ("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nSERIALNO: %s\r\n\r\n" % serial).encode()
    writer.write(head)
    await writer.drain()
    await pump(game_reader, writer)
    pairs.pop(serial, None)
    game_writer.close()


async def handle_post(reader, writer, serial):
    game_writer = pairs.get(serial)
    if game_writer is None:
        writer.write(b"HTTP/1.0 404 Not Found\r\n\r\n")
        writer.close()
        return
    await pump(reader, game_writer)
    writer.close()


async def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--mode", default="normal",
                        choices=["normal", "refuse", "noserial", "continue", "longheader", "closemid", "garbage",
                                 "badlocation"])
    parser.add_argument("--redirect", type=int, default=0)
    parser.add_argument("--game", default="")
    args = parser.parse_args()
    server = await asyncio.start_server(lambda r, w: handle(r, w, args), "127.0.0.1", args.port)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
