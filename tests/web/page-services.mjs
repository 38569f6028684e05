// The page's services against stand-ins served by Playwright: settings.json beside the page names a
// remote document and an event collector on the page's own origin, and what reaches them is recorded.
import {Failure} from './harness.mjs';

// The game's own default, so the stand-in document changes nothing about the level played.
const REMOTE_DOCUMENT = {
    ads_interval: 20
};

export async function routeServices(page, pageUrl) {
    const origin = new URL(pageUrl).origin;
    const seen = {remoteFetches: 0, eventPosts: []};
    await page.route('**/settings.json', (route) => route.fulfill({
        contentType: 'application/json',
        body: JSON.stringify(
            {remote_url: `${origin}/test-remote.json`, analytics_url: `${origin}/test-events`}),
    }));
    await page.route('**/test-remote.json', (route) => {
        ++seen.remoteFetches;
        return route.fulfill({contentType: 'application/json', body: JSON.stringify(REMOTE_DOCUMENT)});
    });
    await page.route('**/test-events', (route) => {
        const request = route.request();
        if (request.method() === 'POST') {
            seen.eventPosts.push({type: request.headers()['content-type'], body: request.postData() || ''});
        }
        return route.fulfill({status: 200, body: ''});
    });
    return seen;
}

// Each upload is newline-delimited JSON, one event per line with its sequence number and name.
export function checkServices(seen) {
    if (seen.remoteFetches === 0)
        throw new Failure('the remote settings named in settings.json were never fetched');
    if (seen.eventPosts.length === 0)
        throw new Failure('no events were posted to the collector during the level');
    for (const {type, body} of seen.eventPosts) {
        if (type !== 'application/x-ndjson')
            throw new Failure(`events were posted as ${type}, not application/x-ndjson`);
        const lines = body.split('\n');
        if (lines.pop() !== '' || lines.length === 0)
            throw new Failure(
                `an event upload is not newline-terminated lines: ${JSON.stringify(body.slice(0, 80))}`);
        for (const line of lines) {
            let event;
            try {
                event = JSON.parse(line);
            } catch {
                throw new Failure(`an uploaded event line is not JSON: ${line.slice(0, 80)}`);
            }
            if (!Number.isInteger(event.seq) || typeof event.name !== 'string')
                throw new Failure(`an uploaded event has no seq or name: ${line.slice(0, 80)}`);
        }
    }
    return {
        remoteFetches: seen.remoteFetches,
        posts: seen.eventPosts.length,
        events: seen.eventPosts.reduce((sum, post) => sum + post.body.split('\n').length - 1, 0)
    };
}
