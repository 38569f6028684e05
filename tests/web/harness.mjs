// The pieces every browser check needs: the local server, headless Chromium and the game's console lines.
import {spawn} from 'node:child_process';
import {accessSync, constants} from 'node:fs';
import {delimiter, join} from 'node:path';
import {chromium} from 'playwright-core';

export class Failure extends Error {}

export function findChromium() {
    if (process.env.CHROMIUM) return process.env.CHROMIUM;
    for (const dir of (process.env.PATH || '').split(delimiter)) {
        const candidate = join(dir, 'chromium');
        try {
            accessSync(candidate, constants.X_OK);
            return candidate;
        } catch {
        }
    }
    throw new Failure('chromium is not on PATH (install it or set CHROMIUM to its path)');
}

// Resolves to { url, stop } once the server prints the address it chose.
export function startServer(script, folder) {
    const child = spawn(script, [folder, '--port', '0'], {stdio: ['ignore', 'pipe', 'inherit']});
    const stop = () => {
        if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
    };
    return new Promise((resolve, reject) => {
        let output = '';
        child.stdout.setEncoding('utf8');
        child.stdout.on('data', (chunk) => {
            output += chunk;
            const match = output.match(/ at (http:\/\/\S+)/);
            if (match) resolve({url: match[1], stop});
        });
        child.on('error', (e) => reject(new Failure(`cannot start ${script}: ${e.message}`)));
        child.on('exit', (code) => reject(new Failure(`${script} exited with ${code} before serving`)));
    });
}

export function launchChromium(executablePath) {
    return chromium.launch({
        executablePath,
        headless: true,
        // SwiftShader through ANGLE is what gives WebGL 2 without a GPU; Playwright adds --no-sandbox for
        // root.
        args: [
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            '--no-first-run',
            '--disable-quic',
            '--use-gl=angle',
            '--use-angle=swiftshader',
            '--enable-unsafe-swiftshader',
        ],
    });
}

// Every console line of one page, so a check can wait for a line printed after a given moment.
export class ConsoleLog {
    constructor(page) {
        this.lines = [];
        this.waiters = new Set();
        page.on('console', (message) => {
            this.lines.push(message.text());
            for (const waiter of this.waiters) waiter();
        });
        page.on('pageerror', (error) => this.lines.push(`page error: ${error.message}`));
    }

    get mark() { return this.lines.length; }

    // The first line at or after `from` that matches; fails with the last lines seen after `seconds`.
    waitFor(pattern, {from = 0, seconds = 30, what = String(pattern)} = {}) {
        return new Promise((resolve, reject) => {
            const check = () => {
                for (let i = from; i < this.lines.length; ++i) {
                    const match = this.lines[i].match(pattern);
                    if (match) {
                        finish();
                        resolve({match, index: i});
                        return;
                    }
                }
            };
            const timer = setTimeout(() => {
                finish();
                const tail = this.lines.slice(-8).join('\n    ') || '(none)';
                reject(new Failure(
                    `${what} did not appear within ${seconds} s; last console lines:\n    ${tail}`));
            }, seconds * 1000);
            const finish = () => {
                clearTimeout(timer);
                this.waiters.delete(check);
            };
            this.waiters.add(check);
            check();
        });
    }
}
