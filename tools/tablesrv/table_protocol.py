"""The table protocol for the stand-in: login replies, exit replies and readable notice steps.

Script lines (see README.md, "Table protocol"):
  login-entry name=N [cp=C] [low=L] [points=P]      one player entry of the login reply
  login [reply=granted|refused|none] [code=N] ...    how 0x200 is answered
  exit-reply granted|refused|none [name=N]           how 0x21A is answered
  notice KIND key=value ...                          one table notice (a step)
"""
import struct

LONG = 0x80000000


def num(text):
    return int(text, 0)


def encode(text, cp=936):
    """A text in a code page: 0 and 936 are GBK, 65001 UTF-8, others Python's cpNNN."""
    cp = int(cp)
    if cp in (0, 936):
        return text.encode("gbk")
    if cp == 65001:
        return text.encode("utf-8")
    return text.encode("cp%d" % cp)


def field(text, width, cp=936):
    raw = encode(text, cp)[:width]
    return raw + bytes(width - len(raw))


def zstr(text, cp=936):
    return encode(text, cp) + b"\0"


def i32(v):
    return struct.pack("<i", v) if v < 0 else struct.pack("<I", v & 0xFFFFFFFF)


def login_entry(opts):
    """48 bytes: word 0 = code page << 16 | low; 4: points; 24..47: the name in its code page."""
    cp = num(opts.get("cp", "0"))
    low = num(opts.get("low", "0")) & 0xFFFF
    head = struct.pack("<I", (cp << 16) | low) + i32(num(opts.get("points", "0")))
    return head + bytes(16) + field(opts.get("name", ""), 24, cp or 936)


def login_reply(opts, entries, parse_body):
    """(result, body) for a login; None when the login goes unanswered."""
    reply = opts.get("reply", "granted")
    if reply == "none":
        return None
    if reply == "refused":
        result = num(opts.get("result", opts.get("code", "2")))
        return result, b""
    result = num(opts.get("result", "1"))
    count = num(opts.get("count", str(len(entries))))
    body = struct.pack("<HH", count & 0xFFFF, num(opts.get("chat", "0")) & 0xFFFF)
    body += b"".join(login_entry(e) for e in entries)
    block1 = parse_body(opts["block1"]) if "block1" in opts else b""
    body += struct.pack("<I", len(block1)) + block1
    if "block2" in opts:
        block2 = parse_body(opts["block2"])
        body += struct.pack("<I", len(block2)) + block2
    return result, body


def describe_login(body):
    """The login request as a line: name, table, seat, room, the text after the table, the tail."""
    def text(b):
        return b.split(b"\0")[0].decode("gbk", "replace")
    if len(body) < 108:
        return "login short %d" % len(body)
    table, seat = struct.unpack_from("<Hh", body, 100)
    return "login %s table %d seat %d room %s text %s tail %s len %d" % (
        text(body[:20]) or "-", table, seat, text(body[60:100]) or "-", text(body[20:60]) or "-",
        body[104:108].hex(), len(body))


def describe_answer(mid, body):
    """A client answer as a line, or None for other messages."""
    if mid == 0x80000230 and len(body) >= 8:
        number, result = struct.unpack_from("<Ii", body, 0)
        entered = body[8:].split(b"\0")[0].decode("gbk", "replace") if len(body) > 8 else ""
        return "answer %d %d %s" % (number, result, entered if len(body) > 8 else "<none>")
    if mid == 0x80000231 and len(body) >= 8:
        port = (body[4] << 8) | body[5]
        return "address %d.%d.%d.%d %d" % (body[0], body[1], body[2], body[3], port)
    if mid == 0x21A:
        return "exit-request %s" % body[:20].split(b"\0")[0].decode("gbk", "replace")
    return None


def _server_text(o):
    cp = num(o.get("cp", "936"))
    has_text = "text" in o
    source = num(o.get("source", "0" if has_text else "-1"))
    link = o.get("link")
    texts = zstr(o.get("text", ""), cp) if source == 0 else b""
    texts += zstr(link, 936) if link is not None else b"\0"
    if "cp" in o:
        cp_at = len(texts)       # the code page word right after the texts
        tail = struct.pack("<I", cp)
    else:
        cp_at, tail = 0x7FFFFFF0, b""  # nowhere: the client takes 936
    head = i32(source) + i32(num(o.get("style", "0"))) + i32(num(o.get("expect", "1")))
    head += i32(num(o.get("linkword", "0" if link is not None else "-1")))
    head += i32(num(o.get("close", "0"))) + i32(num(o.get("end", "0"))) + i32(cp_at)
    return 0x225, 0, head + texts + tail


def _question(o):
    body = i32(num(o.get("number", "1"))) + i32(num(o.get("style", "0"))) + i32(num(o.get("param", "0")))
    body += i32(num(o.get("input", "0")))
    if "text" in o:
        body += zstr(o["text"])
    return 0x230, 0, body


def _box(o):
    body = i32(num(o.get("id", "0"))) + i32(num(o.get("style", "0"))) + i32(num(o.get("param", "0")))
    return 0x234, 0, body + zstr(o.get("text", ""))


def _popup(o):
    body = field(o.get("title", ""), 128) + field(o.get("url", ""), 512)
    return 0x249, 0, body + i32(num(o.get("a", "0"))) + i32(num(o.get("b", "0")))


def _trustee(o):
    body = struct.pack("<HH", num(o.get("state", "1")) & 0xFFFF, num(o.get("detail", "0")) & 0xFFFF)
    return 0x8000021B, num(o.get("result", "1")), body + zstr(o.get("name", ""))


def _scores(o):
    body = b""
    for item in filter(None, o.get("scores", "").split(",")):
        parts = item.split(":")
        name, score = parts[0], num(parts[1]) if len(parts) > 1 else 0
        value = num(parts[2]) if len(parts) > 2 else 0
        body += field(name, 20) + i32(value) + i32(score)
    return 0x80000233, num(o.get("result", "1")), body


def _points(o):
    body = i32(num(o.get("value", "0"))) + i32(0) + i32(num(o.get("fail", "0")))
    body += field(o.get("text", ""), 128) + field(o.get("name", ""), 20) + i32(num(o.get("points", "0")))
    return 0xB009, 0, body


NOTICES = {
    "server-text": _server_text,
    "offline": lambda o: (0x229, 0, zstr(o.get("name", ""))),
    "back": lambda o: (0x22A, 0, zstr(o.get("name", ""))),
    "quit-flag": lambda o: (0x22D, 0, i32(num(o.get("value", "0")))),
    "question": _question,
    "address": lambda o: (0x231, 0, b""),
    "box": _box,
    "register": lambda o: (0x1A1, 0, b""),
    "popup": _popup,
    "kicked": lambda o: (0x80000202, 0, zstr(o.get("text", ""))),
    "table-closed": lambda o: (0x80000219, 0, b""),
    "left": lambda o: (0x8000021A, num(o.get("result", "0")), zstr(o.get("name", ""))),
    "trustee": _trustee,
    "final-scores": _scores,
    "refused": lambda o: (0xFFFFFFFF, num(o.get("reason", "0")), zstr(o.get("text", ""))),
    "points": _points,
    "idle": lambda o: (0x244, 0, b""),
    "idle-reply": lambda o: (0x8000021C, 0, b""),
}


def notice(kind, opts):
    """(id, result, body) of a named notice."""
    if kind not in NOTICES:
        raise ValueError("unknown notice " + kind)
    return NOTICES[kind](opts)
