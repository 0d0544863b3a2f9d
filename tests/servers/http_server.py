#!/usr/bin/python3
"""HTTP server of the network tests.

Every request must carry the program's fixed headers (user agent, Accept,
Referer, Accept-Language, in that order) with GET and HTTP/1.1; a request that
does not gets 400 and a body saying what is wrong, so every test that reads a
page also checks the headers.

Paths:
  /<case>/soft.ini  update description files (see SOFT_INI)
  /empty            0-byte body
  /zero             a body with a zero byte in the middle
  /missing          404 with an error page
  /cookies          two Set-Cookie lines
  /bigheaders       headers over 1024 bytes, with a Set-Cookie line
  /echo...          the request line and headers as received, as the body
  /slow             a body sent in pieces over about a second
  /stall            part of a body, then nothing for a minute
  /huge             a body of 17 MB
  /big10m           a body of 10 MB (benchmark)
"""
import argparse
import http.server
import socketserver
import time

USER_AGENT = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"
ACCEPT = ("image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
          "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*")

SOFT_INI = {
    "new": b"[set]\r\ngengxin=1\r\n",
    "new-blanks": b"[SET]\r\nGengXin =  1  \r\n",
    "two": b"[set]\r\ngengxin=2\r\n",
    "empty-value": b"[set]\r\ngengxin=\r\n",
    "no-section": b"gengxin=1\r\n",
    "other-section": b"[other]\r\ngengxin=1\r\n",
    "leading-zero": b"[set]\r\ngengxin=01\r\n",
    "yes": b"[set]\r\ngengxin=yes\r\n",
}


def header_problem(handler):
    if handler.command != "GET":
        return "method %s" % handler.command
    if handler.request_version != "HTTP/1.1":
        return "protocol %s" % handler.request_version
    names = [name.lower() for name in handler.headers.keys()]
    for name in ("user-agent", "accept", "referer", "accept-language"):
        if names.count(name) != 1:
            return "%s given %d times" % (name, names.count(name))
    if handler.headers["User-Agent"] != USER_AGENT:
        return "user agent %r" % handler.headers["User-Agent"]
    if handler.headers["Accept"] != ACCEPT:
        return "accept %r" % handler.headers["Accept"]
    if handler.headers["Accept-Language"] != "zh-cn":
        return "accept-language %r" % handler.headers["Accept-Language"]
    if not handler.headers["Referer"]:
        return "empty referer"
    order = [names.index(n) for n in ("accept", "referer", "accept-language")]
    if order != sorted(order):
        return "extra headers out of order: %s" % ", ".join(handler.headers.keys())
    return None


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "ScrivelTest/1"
    protocol_version = "HTTP/1.0"  # the connection closes after each response

    def log_message(self, format, *args):
        pass

    def send_body(self, status, body, headers=()):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def stream(self, pieces, pause):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.end_headers()
        for piece in pieces:
            self.wfile.write(piece)
            self.wfile.flush()
            if pause:
                time.sleep(pause)

    def do_GET(self):
        problem = header_problem(self)
        if problem:
            self.send_body(400, ("bad request headers: " + problem).encode())
            return
        path = self.path
        parts = path.strip("/").split("/")
        if len(parts) == 2 and parts[1] == "soft.ini" and parts[0] in SOFT_INI:
            self.send_body(200, SOFT_INI[parts[0]])
        elif path == "/empty":
            self.send_body(200, b"")
        elif path == "/zero":
            self.send_body(200, b"before\x00after")
        elif path == "/missing":
            self.send_body(404, b"<html><body>404 not here</body></html>")
        elif path == "/cookies":
            self.send_body(200, b"cookies", [("Set-Cookie", "first=one; path=/"),
                                              ("Set-Cookie", "second=two=2")])
        elif path == "/bigheaders":
            filler = [("X-Filler-%d" % i, "f" * 60) for i in range(20)]
            self.send_body(200, b"big", filler + [("Set-Cookie", "lost=yes")])
        elif path.startswith("/echo"):
            head = self.requestline + "\r\n" + "".join(
                "%s: %s\r\n" % (k, v) for k, v in self.headers.items())
            self.send_body(200, head.encode("latin-1"))
        elif path == "/slow":
            self.stream([b"x" * 512] * 20, 0.05)
        elif path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "100000")
            self.end_headers()
            self.wfile.write(b"partial")
            self.wfile.flush()
            time.sleep(60)
        elif path == "/huge":
            self.stream([b"h" * (1 << 20)] * 17, 0)
        elif path == "/big10m":
            self.stream([b"b" * (1 << 20)] * 10, 0)
        else:
            self.send_body(404, b"no such test page")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--address", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    Server((args.address, args.port), Handler).serve_forever()


if __name__ == "__main__":
    main()
