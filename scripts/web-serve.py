#!/usr/bin/env python3
"""Serves one folder of static files on 127.0.0.1 for the web build.

Only regular files inside the folder are served: a request that resolves (through "..", an
encoded separator or a symbolic link) to anything outside it gets 404, as does a folder, so
nothing else on the machine can be read through the page. The types browsers insist on are
given explicitly (WebAssembly compiles streaming only as application/wasm).
"""
import argparse
import http.server
import os
import posixpath
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".pack": "application/octet-stream",
    ".json": "application/json",
    ".png": "image/png",
    ".css": "text/css; charset=utf-8",
    ".ico": "image/x-icon",
}


def resolve(root, url_path):
    """The file a request path names inside root, or None when it names nothing servable there."""
    path = urllib.parse.unquote(urllib.parse.urlsplit(url_path).path, errors="strict")
    if "\0" in path or "\\" in path:
        return None
    path = posixpath.normpath("/" + path.lstrip("/"))
    if path == "/":
        path = "/index.html"
    candidate = os.path.realpath(os.path.join(root, path.lstrip("/")))
    if os.path.commonpath([candidate, root]) != root or not os.path.isfile(candidate):
        return None
    return candidate


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "gluesort-web"
    root = ""
    quiet = False

    def _send(self, head_only):
        try:
            file = resolve(self.root, self.path)
        except UnicodeDecodeError:
            file = None
        if file is None:
            self.send_error(404)
            return
        ext = os.path.splitext(file)[1].lower()
        with open(file, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        # A rebuilt page must be what the next load gets, in a browser and in the tests.
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if not head_only:
            self.wfile.write(body)

    def do_GET(self):
        self._send(False)

    def do_HEAD(self):
        self._send(True)

    def log_message(self, fmt, *args):
        if not self.quiet:
            sys.stderr.write("%s %s\n" % (self.log_date_time_string(), fmt % args))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("root", help="the folder to serve")
    p.add_argument("--port", type=int, default=8080, help="0 picks a free port")
    p.add_argument("--quiet", action="store_true", help="no line per request")
    a = p.parse_args()
    root = os.path.realpath(a.root)
    if not os.path.isdir(root):
        sys.exit("web-serve: no such folder: " + a.root)
    Handler.root = root
    Handler.quiet = a.quiet
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), Handler)
    print("Serving %s on http://127.0.0.1:%d/" % (a.root, httpd.server_address[1]), flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
