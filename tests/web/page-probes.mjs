// What the browser test does to and measures in the game's page: screenshots, touch drags, frame times.
import {writeFile} from 'node:fs/promises';
import {join} from 'node:path';

import {Failure} from './harness.mjs';

const MIN_COLOURS = 8;
const MAX_SHARE_OF_ONE_COLOUR = 0.9;

// Decodes the PNG in the page itself (plain Node has no decoder) and counts its colours.
export async function screenshotNotBlank(page, outDir, name) {
    const png = await page.screenshot();
    await writeFile(join(outDir, `${name}.png`), png);
    const {colours, topShare} = await page.evaluate(async (base64) => {
        const image = new Image();
        image.src = `data:image/png;base64,${base64}`;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.naturalWidth;
        canvas.height = image.naturalHeight;
        const context = canvas.getContext('2d', {willReadFrequently: true});
        context.drawImage(image, 0, 0);
        const pixels = new Uint32Array(context.getImageData(0, 0, canvas.width, canvas.height).data.buffer);
        const counts = new Map();
        for (const pixel of pixels) counts.set(pixel, (counts.get(pixel) || 0) + 1);
        return {colours: counts.size, topShare: Math.max(...counts.values()) / pixels.length};
    }, png.toString('base64'));
    if (colours < MIN_COLOURS || topShare > MAX_SHARE_OF_ONE_COLOUR) {
        const percent = Math.round(topShare * 100);
        throw new Failure(`the ${name} screenshot looks blank: ${colours} colours, one covers ${percent} %`);
    }
}

// Playwright has a tap but no touch drag, so the drag goes through the DevTools protocol.
export async function touchDrag(cdp, from, to, y, steps = 8) {
    const point = (x) => [{x, y, id: 1, radiusX: 4, radiusY: 4, force: 1}];
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: point(from)});
    for (let i = 1; i <= steps; ++i) {
        await cdp.send('Input.dispatchTouchEvent', {
            type: 'touchMove',
            touchPoints: point(from + ((to - from) * i) / steps),
        });
        await new Promise((resolve) => setTimeout(resolve, 16));
    }
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
}

// Left and right swipes across the middle of the screen, as a player steering would.
export async function swipeAround(cdp, viewport, times) {
    const y = viewport.height * 0.6;
    for (let i = 0; i < times; ++i) {
        const [from, to] = i % 2 === 0 ? [0.65, 0.35] : [0.35, 0.65];
        await touchDrag(cdp, viewport.width * from, viewport.width * to, y);
        await new Promise((resolve) => setTimeout(resolve, 250));
    }
}

export function startFrameClock(page) {
    return page.evaluate(() => {
        window.__frameTimes = [];
        const tick = (time) => {
            if (!window.__frameTimes) return;
            window.__frameTimes.push(time);
            requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
    });
}

// Median frames per second and the share of frames slower than 30 fps since startFrameClock.
export async function stopFrameClock(page) {
    const times = await page.evaluate(() => {
        const times = window.__frameTimes;
        window.__frameTimes = null;
        return times;
    });
    const gaps = times.slice(1).map((time, i) => time - times[i]);
    if (gaps.length < 2) throw new Failure(`only ${times.length} frames ran while measuring`);
    const sorted = [...gaps].sort((a, b) => a - b);
    const median = sorted[Math.floor(sorted.length / 2)];
    return {fps: 1000 / median, slowShare: gaps.filter((gap) => gap > 1000 / 30).length / gaps.length};
}
