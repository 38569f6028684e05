// Plays level 1 of the browser build in headless Chromium on a phone-sized touch screen, with remote
// settings and an event collector named in settings.json, then checks the page copes with blocked saves,
// a failed download and a browser without WebGL 2.
//   node tests/web/play-level.mjs [--build build/web] [--out build/web-test] [--start-limit 5] [--scale 2]
import {mkdir} from 'node:fs/promises';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {parseArgs} from 'node:util';

import {ConsoleLog, Failure, findChromium, launchChromium, startServer} from './harness.mjs';
import {screenshotNotBlank, startFrameClock, stopFrameClock, swipeAround} from './page-probes.mjs';
import {checkServices, routeServices} from './page-services.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const {values: options} = parseArgs({
    options: {
        build: {type: 'string', default: join(root, 'build/web')},
        out: {type: 'string', default: join(root, 'build/web-test')},
        'start-limit': {type: 'string', default: '5'},
        scale: {type: 'string', default: '2'},
    },
});
const startLimit = Number(options['start-limit']);
const viewport = {
    width: 390,
    height: 844
};
const phone = {
    viewport,
    isMobile: true,
    hasTouch: true,
    deviceScaleFactor: Number(options.scale)
};
const START = /^web: start screen$/;
const ENDED = /^web: level (\d+) ended: (win|lose)$/;
const COUNTER = /^web: level counter (\d+)$/;
const MIN_FPS = 30;
const TRIES = 3;
const TOTAL_SECONDS = 180;

async function openGame(browser, setUp = async () => {}) {
    const context = await browser.newContext(phone);
    await setUp(context);
    const page = await context.newPage();
    return {context, page, log: new ConsoleLog(page)};
}

async function playUntilWon(page, log, cdp) {
    let fps = null;
    for (let attempt = 1; attempt <= TRIES; ++attempt) {
        const from = log.mark;
        await page.touchscreen.tap(viewport.width / 2, viewport.height / 2);
        const ended = log.waitFor(ENDED, {from, seconds: 150, what: `the end of level 1 (try ${attempt})`});
        let over = false;
        ended.then(() => (over = true), () => (over = true));
        if (attempt === 1) {
            await startFrameClock(page);
            const swiping = swipeAround(cdp, viewport, 12);
            await new Promise((r) => setTimeout(r, 10000));
            fps = await stopFrameClock(page);
            await swiping;
            await screenshotNotBlank(page, options.out, 'mid-run');
        }
        while (!over) await swipeAround(cdp, viewport, 2);
        const {match} = await ended;
        if (match[1] !== '1') throw new Failure(`the first level to end was level ${match[1]}`);
        if (match[2] === 'win') return {attempt, fps};
        console.log(`web test: level 1 lost on try ${attempt}`);
    }
    throw new Failure(`level 1 was not won in ${TRIES} tries`);
}

async function playLevel(browser, url) {
    const {context, page, log} = await openGame(browser);
    const cdp = await context.newCDPSession(page);
    const services = await routeServices(page, url);
    const navigated = Date.now();
    await page.goto(url);
    await log.waitFor(START, {what: 'the start screen'});
    const startSeconds = (Date.now() - navigated) / 1000;
    if (startSeconds > startLimit) {
        throw new Failure(
            `the start screen took ${startSeconds.toFixed(1)} s, over the ${startLimit} s limit`);
    }
    await screenshotNotBlank(page, options.out, 'start-screen');

    const {attempt, fps} = await playUntilWon(page, log, cdp);
    const uploads = checkServices(services);
    // The save is written asynchronously after the result line; give it a moment before reloading.
    await new Promise((r) => setTimeout(r, 1000));
    const reloaded = log.mark;
    await page.reload();
    const {index} = await log.waitFor(START, {from: reloaded, what: 'the start screen after reload'});
    const counterLine = log.lines.slice(reloaded, index).reverse().find((line) => COUNTER.test(line));
    if (!counterLine)
        throw new Failure('no "web: level counter N" line before the start screen after reload');
    const counter = Number(counterLine.match(COUNTER)[1]);
    if (counter < 1)
        throw new Failure(`the level counter is ${counter} after reload; the won level was not saved`);
    if (fps.fps < MIN_FPS)
        throw new Failure(`${fps.fps.toFixed(0)} fps median while playing, under ${MIN_FPS}`);
    await context.close();
    return {startSeconds, fps, counter, attempt, uploads};
}

// IndexedDB refused at once (private modes) or never answering: the game starts either way, with its
// saves in memory. Also a settings.json that is not JSON, which must be named in the log and not stop
// the start.
async function savesBlocked(browser, url, silent) {
    const {context, page, log} = await openGame(
        browser,
        async (context) => {
            await context.addInitScript((never) => {
                IDBFactory.prototype.open = () => {
                    if (never) return {};
                    throw new DOMException('IndexedDB is blocked', 'SecurityError');
                };
            }, silent);
            await context.route('**/settings.json', (route) => route.fulfill({body: '{"remote_url": '}));
        },
    );
    await page.goto(url);
    await log.waitFor(START, {what: `the start screen with IndexedDB ${silent ? 'silent' : 'blocked'}`});
    await log.waitFor(
        /settings\.json: service settings are not valid JSON; ignored$/,
        {seconds: 1, what: 'the error about a settings.json that is not JSON'});
    await log.waitFor(/^web: saves kept in memory$/, {seconds: 1, what: '"web: saves kept in memory"'});
    await page.locator('#notice').waitFor({state: 'visible', timeout: 5000}).catch(() => {
        throw new Failure('no notice is shown when IndexedDB is blocked');
    });
    await context.close();
}

async function downloadFails(browser, url, file) {
    const pattern = `**/${file}`;
    const {context, page, log} = await openGame(
        browser,
        (context) => context.route(pattern, (route) => route.abort()),
    );
    await page.goto(url);
    const message = page.getByText('The game could not be downloaded.');
    await message.waitFor({state: 'visible', timeout: 30000}).catch(() => {
        throw new Failure(`no download error is shown when ${file} fails`);
    });
    const retry = page.getByRole('button', {name: 'Retry'});
    if (!(await retry.isVisible())) throw new Failure(`no Retry button when ${file} fails`);
    await context.unroute(pattern);
    const retried = log.mark;
    await retry.click();
    await log.waitFor(START, {from: retried, what: `the start screen after Retry (${file})`});
    await context.close();
}

async function noWebGL2(browser, url) {
    const requested = [];
    const {context, page} = await openGame(
        browser,
        (context) => context.addInitScript(() => {
            const getContext = HTMLCanvasElement.prototype.getContext;
            HTMLCanvasElement.prototype.getContext = function(
                type, ...rest) { return type === 'webgl2' ? null : getContext.call(this, type, ...rest); };
        }),
    );
    page.on('request', (request) => requested.push(request.url()));
    await page.goto(url);
    await page.getByText('This game needs WebGL 2').waitFor({state: 'visible', timeout: 5000}).catch(() => {
        throw new Failure('no WebGL 2 message is shown when the browser lacks it');
    });
    const downloads = requested.filter((u) => /\.(js|wasm|data)$/.test(u));
    if (downloads.length)
        throw new Failure(`without WebGL 2 the page still downloaded ${downloads.join(', ')}`);
    await context.close();
}

async function main() {
    await mkdir(options.out, {recursive: true});
    const server = await startServer(join(root, 'scripts/serve-web'), options.build);
    let browser = null;
    const deadline = setTimeout(() => {
        console.error(`web test: FAILED: still running after ${TOTAL_SECONDS} s`);
        server.stop();
        process.exit(1);
    }, TOTAL_SECONDS * 1000);
    try {
        browser = await launchChromium(findChromium());
        const result = await playLevel(browser, server.url);
        for (const silent of [false, true]) await savesBlocked(browser, server.url, silent);
        for (const file of ['epoch-dash.data', 'epoch-dash.wasm'])
            await downloadFails(browser, server.url, file);
        await noWebGL2(browser, server.url);
        const {startSeconds, fps, attempt, counter, uploads} = result;
        const won = attempt > 1 ? `won on try ${attempt}` : 'won';
        const slow = Math.round(fps.slowShare * 100);
        console.log(
            `web test: start screen ${startSeconds.toFixed(1)} s, ${fps.fps.toFixed(0)} fps median, ` +
            `${slow} % slow frames, level 1 ${won}, counter ${counter} after reload, ` +
            `remote settings fetched ${uploads.remoteFetches}x, ${uploads.events} events in ${
                uploads.posts} uploads`);
    } finally {
        clearTimeout(deadline);
        if (browser) await browser.close().catch(() => {});
        server.stop();
    }
}

try {
    await main();
} catch (error) {
    console.error(`web test: FAILED: ${error instanceof Failure ? error.message : error.stack}`);
    process.exit(1);
}
