#!/usr/bin/env python3
"""The web build's static server: the types browsers need, and nothing outside its folder."""
import os
import subprocess
import sys
import tempfile
import unittest
import urllib.error
import urllib.request

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../scripts/web-serve.py")


class WebServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        base = cls.tmp.name
        cls.root = os.path.join(base, "site")
        os.makedirs(os.path.join(cls.root, "sub"))
        for name, body in [("index.html", b"<p>page</p>"), ("game.wasm", b"\0asm"), ("game.js", b"1;"),
                           ("gluesort.pack", b"PK"), ("sub/a.json", b"{}")]:
            with open(os.path.join(cls.root, name), "wb") as f:
                f.write(body)
        with open(os.path.join(base, "secret.txt"), "wb") as f:
            f.write(b"outside")
        os.symlink(os.path.join(base, "secret.txt"), os.path.join(cls.root, "link.txt"))
        cls.proc = subprocess.Popen([sys.executable, SERVER, cls.root, "--port", "0", "--quiet"],
                                    stdout=subprocess.PIPE, text=True)
        line = cls.proc.stdout.readline()
        cls.url = line.rsplit(" ", 1)[1].strip().rstrip("/")

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        cls.proc.wait()
        cls.tmp.cleanup()

    def get(self, path):
        try:
            with urllib.request.urlopen(urllib.request.Request(self.url + path)) as r:
                return r.status, r.headers.get("Content-Type"), r.read()
        except urllib.error.HTTPError as e:
            return e.code, None, b""

    def test_types(self):
        for path, kind in [("/", "text/html; charset=utf-8"), ("/game.wasm", "application/wasm"),
                           ("/game.js", "text/javascript; charset=utf-8"),
                           ("/gluesort.pack", "application/octet-stream"), ("/sub/a.json", "application/json")]:
            with self.subTest(path=path):
                status, got, _ = self.get(path)
                self.assertEqual((status, got), (200, kind))

    def test_nothing_outside_the_folder(self):
        # urllib leaves the dots and escapes as written, so they reach the server as they are here.
        for path in ["/../secret.txt", "/sub/../../secret.txt", "/%2e%2e/secret.txt", "/sub%2f..%2f..%2fsecret.txt",
                     "/..%5csecret.txt", "/link.txt", "/sub/", "/sub", "/missing.wasm", "/%00index.html", "/%ff"]:
            with self.subTest(path=path):
                self.assertEqual(self.get(path)[0], 404)

    def test_address_is_printed_on_localhost(self):
        self.assertTrue(self.url.startswith("http://127.0.0.1:"), self.url)


if __name__ == "__main__":
    unittest.main()
