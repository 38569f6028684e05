"""scripts/serve-web over real HTTP: types, compression, and nothing served from outside its folder."""

import gzip
import http.client
import os
import re
import signal
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "serve-web")


def start(folder):
    server = subprocess.Popen([SCRIPT, folder, "--port", "0"], stdout=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    match = re.fullmatch(r"Serving (.+) at http://127\.0\.0\.1:(\d+)/epoch-dash\.html\n", line)
    if not match:
        server.kill()
        raise AssertionError("unexpected first line: %r" % line)
    return server, int(match.group(2))


class ServeWebTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        base = cls.tmp.name
        cls.root = os.path.join(base, "web")
        os.makedirs(os.path.join(cls.root, "sub"))
        cls.files = {
            "epoch-dash.html": b"<!doctype html><canvas></canvas>" * 50,
            "epoch-dash.js": b"var Module = {};\n" * 200,
            "epoch-dash.wasm": b"\0asm\1\0\0\0" + bytes(4000),
            "epoch-dash.data": bytes(range(256)) * 40,
        }
        for name, body in cls.files.items():
            with open(os.path.join(cls.root, name), "wb") as f:
                f.write(body)
        os.makedirs(os.path.join(base, "private"))
        with open(os.path.join(base, "private", "secret.txt"), "w") as f:
            f.write("not for the browser")
        os.symlink(os.path.join(base, "private"), os.path.join(cls.root, "away"))
        os.symlink(os.path.join(base, "private", "secret.txt"), os.path.join(cls.root, "secret.txt"))
        cls.server, cls.port = start(cls.root)

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(5)
        cls.server.stdout.close()
        cls.tmp.cleanup()

    def get(self, path, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        connection.request("GET", path, headers=headers or {})
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_types_and_no_cache(self):
        for name, content_type in [
            ("epoch-dash.html", "text/html"),
            ("epoch-dash.js", "text/javascript"),
            ("epoch-dash.wasm", "application/wasm"),
            ("epoch-dash.data", "application/octet-stream"),
        ]:
            with self.subTest(name):
                response, body = self.get("/" + name)
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader("Content-Type").split(";")[0], content_type)
                self.assertEqual(response.getheader("Cache-Control"), "no-cache")
                self.assertIsNone(response.getheader("Content-Encoding"))
                self.assertEqual(body, self.files[name])

    def test_gzip_follows_changes_on_disk(self):
        path = os.path.join(self.root, "epoch-dash.js")
        response, body = self.get("/epoch-dash.js", {"Accept-Encoding": "br, gzip;q=0.8"})
        self.assertEqual(response.getheader("Content-Encoding"), "gzip")
        self.assertLess(len(body), len(self.files["epoch-dash.js"]))
        self.assertEqual(gzip.decompress(body), self.files["epoch-dash.js"])

        rebuilt = b"var Module = {rebuilt: true};\n" * 200
        with open(path, "wb") as f:
            f.write(rebuilt)
        stat = os.stat(path)
        os.utime(path, ns=(stat.st_atime_ns, stat.st_mtime_ns + 1_000_000_000))
        try:
            _, body = self.get("/epoch-dash.js", {"Accept-Encoding": "gzip"})
            self.assertEqual(gzip.decompress(body), rebuilt)
            response, _ = self.get("/epoch-dash.js", {"Accept-Encoding": "gzip;q=0"})
            self.assertIsNone(response.getheader("Content-Encoding"))
        finally:
            with open(path, "wb") as f:
                f.write(self.files["epoch-dash.js"])

    def test_nothing_outside_the_folder(self):
        for path in [
            "/../private/secret.txt",
            "/%2e%2e/private/secret.txt",
            "/sub/..%2f..%2fprivate/secret.txt",
            "/away/secret.txt",
            "/secret.txt",
            "//etc/passwd",
            "/%2Fetc/passwd",
            "/sub",
            "/missing.js",
        ]:
            with self.subTest(path):
                response, body = self.get(path)
                self.assertEqual(response.status, 404)
                self.assertNotIn(b"not for the browser", body)

    def test_stops_cleanly_on_sigterm(self):
        server, _ = start(self.root)
        server.send_signal(signal.SIGTERM)
        self.assertEqual(server.wait(5), 0)
        self.assertEqual(server.stdout.read(), "")
        server.stdout.close()


if __name__ == "__main__":
    unittest.main()
