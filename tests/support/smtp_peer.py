#!/usr/bin/env python3
"""A local SMTP peer for the e-mail tests, on aiosmtpd.

Listens on 127.0.0.1 on a free port below 32768 and prints "READY <port>" once it accepts connections.
Every message it accepts is saved as <n>.eml with <n>.json beside it: the envelope, whether
the session was encrypted, and the message as a mail reader decodes it (subject, addresses,
body, attachments with their SHA-256). Every AUTH command is written to auth.log as "tls"
or "clear", so a test can tell whether a password ever crossed the wire unencrypted, and
every connection adds a line to connections.log.

Scripts: rcpt550 and data554 refuse every message; delaydata holds the reply to the first
message's DATA (writing "holding") until a file "release" appears, then keeps and accepts
it; dropdata closes the first --count connections right after their first message's DATA,
keeping nothing and replying nothing.
"""
import argparse
import asyncio
import hashlib
import json
import logging
import os
import random
import ssl
import sys
import warnings
from email import policy
from email.parser import BytesParser

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def is_tls(server):
    return server._tls_protocol is not None or (
        server.transport is not None and server.transport.get_extra_info("sslcontext") is not None)


class PeerSMTP(SMTP):
    def connection_made(self, transport):
        with open(os.path.join(self.event_handler.outdir, "connections.log"), "a") as log:
            log.write("connection\n")
        super().connection_made(transport)

    async def smtp_AUTH(self, arg):
        with open(os.path.join(self.event_handler.outdir, "auth.log"), "a") as log:
            log.write(("tls" if is_tls(self) else "clear") + "\n")
        return await super().smtp_AUTH(arg)


def describe(raw):
    msg = BytesParser(policy=policy.default).parsebytes(raw)
    body = msg.get_body(preferencelist=("html", "plain"))
    attachments = []
    for part in msg.iter_attachments():
        data = part.get_payload(decode=True) or b""
        attachments.append({
            "name": part.get_filename(),
            "encoding": part.get("Content-Transfer-Encoding", ""),
            "sha256": hashlib.sha256(data).hexdigest(),
        })
    return {
        "subject": str(msg["Subject"]),
        "from": str(msg["From"]),
        "to": str(msg["To"]),
        "priority": str(msg.get("X-Priority", "")),
        "mime_version": msg.get_all("MIME-Version", []),
        "body_type": body.get_content_type() if body is not None else "",
        "body": body.get_content().replace("\r\n", "\n") if body is not None else "",
        "attachments": attachments,
    }


class Handler:
    def __init__(self, outdir, script, count):
        self.outdir = outdir
        self.script = script
        self.count = 0
        self.held = False
        self.drops = count

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.script == "rcpt550":
            return "550 5.1.1 Caixa postal inexistente"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.script == "data554":
            return "554 5.6.0 Mensagem recusada pelo filtro"
        if self.script == "dropdata" and self.drops > 0:
            self.drops -= 1
            server.transport.abort()
            return "421 4.3.0 Conexao encerrada"
        if self.script == "delaydata" and not self.held:
            self.held = True
            open(os.path.join(self.outdir, "holding"), "w").close()
            while not os.path.exists(os.path.join(self.outdir, "release")):
                await asyncio.sleep(0.02)
        self.count += 1
        base = os.path.join(self.outdir, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        info = describe(envelope.original_content)
        info.update({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos, "tls": is_tls(server),
                     "authenticated": bool(session.authenticated)})
        with open(base + ".json.tmp", "w", encoding="utf-8") as f:
            json.dump(info, f, ensure_ascii=False)
        os.replace(base + ".json.tmp", base + ".json")
        return "250 2.0.0 Aceita"


def main():
    # Refused handshakes are what several tests are about; their tracebacks are noise.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    warnings.simplefilter("ignore")
    p = argparse.ArgumentParser()
    p.add_argument("--dir", required=True)
    p.add_argument("--mode", choices=["plain", "starttls", "tls"], default="plain")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--auth", action="store_true", help="require AUTH before MAIL")
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--script", choices=["none", "rcpt550", "data554", "delaydata", "dropdata"],
                   default="none")
    p.add_argument("--count", type=int, default=1)
    a = p.parse_args()

    context = None
    if a.mode != "plain":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(a.cert, a.key)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.user \
            and auth_data.password.decode() == a.password
        return AuthResult(success=ok, handled=False)

    handler = Handler(a.dir, a.script, a.count)

    def factory():
        return PeerSMTP(handler,
                        tls_context=context if a.mode == "starttls" else None,
                        require_starttls=a.mode == "starttls",
                        # In plain mode AUTH is offered in clear on purpose: a client that
                        # sends a password there is caught in auth.log.
                        auth_require_tls=a.mode == "starttls",
                        auth_required=a.auth,
                        authenticator=authenticator,
                        hostname="localhost",
                        timeout=30)

    async def run():
        loop = asyncio.get_running_loop()
        # A port the suite's smallint PORTA column can hold (the queue reads it from there).
        server = None
        for port in random.sample(range(20000, 32768), 200):
            try:
                server = await loop.create_server(factory, "127.0.0.1", port, ssl=context if a.mode == "tls" else None)
                break
            except OSError:
                continue
        if server is None:
            raise SystemExit("no free port")
        print("READY %d" % server.sockets[0].getsockname()[1], flush=True)
        # Ends when the test closes our stdin, or is killed.
        await loop.run_in_executor(None, sys.stdin.read)
        server.close()

    asyncio.run(run())


if __name__ == "__main__":
    main()
