// The dashboard as a person uses it: `moxdq ui` started on a session and a reference server this
// test starts, read by Debian's chromium driven by puppeteer-core, each page checked by axe-core.
// usage: node dashboard-browser-test.mjs MOXDQ AUTHORING_SERVER SOURCE_DIR
// Exit 0: passed; 77: the browser or its driver is missing (said in one line; under CI a failure).
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import assert from 'node:assert/strict';

const [moxdq, authoringServer, sourceDir] = process.argv.slice(2);
const chromium = '/usr/bin/chromium';
const consumers = path.join(sourceDir, 'build/consumers');
const underCi = !!process.env.CI && process.env.CI !== 'false' && process.env.CI !== '0';

function missing(why) {
  console.log(`dashboard browser test not run: ${why}; scripts/ensure-report-consumers.sh installs it`);
  process.exit(underCi ? 1 : 77);
}
if (!fs.existsSync(chromium)) missing(`no ${chromium}`);
const require = createRequire(path.join(consumers, 'package.json'));
let puppeteer, axeSource;
try {
  puppeteer = require('puppeteer-core');
  axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
} catch (e) {
  missing(`puppeteer-core or axe-core is not in ${consumers}`);
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'moxdq-ui-test-'));
const children = [];
const gearbox = 'GBX-1000 Gearbox';
const gearboxId = 'F624ECDAD4909B7B6C7505D5992F03DC';
const release = 'Mechanical design release';
// What an attacker would put in a title or a check name: markup, a script end, a planted script,
// controls and bytes that are not UTF-8.
const hostileCheck = '<img src=x data-planted=1>Hostile </script><script>window.__planted=1</script> check';
// The title's last bytes (0xFF 0xFE) are no UTF-8: a shell's printf puts them on the command line.
const hostileTitleStart = '<b>Bold</b></script><script>window.__planted=2</script>\u0001\u001b[31m ';

// A program started by the test, ended when it ends; resolves with the first stdout line matching iLine.
function start(program, args, line) {
  const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  children.push(child);
  let out = '', err = '';
  child.stderr.on('data', (d) => { err += d; });
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${path.basename(program)} did not start: ${err}`)), 15000);
    child.stdout.on('data', (d) => {
      out += d;
      const found = out.match(line);
      if (found) { clearTimeout(timer); resolve({ child, found }); }
    });
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`${path.basename(program)} ended (${code}): ${err}`)); });
  });
}

function run(program, args, env = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, args, { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, ...env } });
    let out = '', err = '';
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', (d) => { err += d; });
    const timer = setTimeout(() => child.kill('SIGKILL'), 30000);
    child.on('exit', (code) => {
      clearTimeout(timer);
      if (code === 0) resolve(out); else reject(new Error(`${path.basename(program)} ${args[0]} failed (${code}): ${err}`));
    });
  });
}

// The example session with one more check in the release profile: the hostile one.
const session = JSON.parse(fs.readFileSync(path.join(sourceDir, 'examples/session.json'), 'utf8'));
const profile = session.profiles.find((p) => p.name === release);
profile.processinggroups[1].ruleset.rulesets[0].checks.push(hostileCheck);
const sessionFile = path.join(scratch, 'session.json');
fs.writeFileSync(sessionFile, JSON.stringify(session));

const example = JSON.parse(fs.readFileSync(path.join(sourceDir, 'examples/result-content.json'), 'utf8'));
function content(name, change) {
  const made = structuredClone(example);
  change(made);
  const file = path.join(scratch, name);
  fs.writeFileSync(file, JSON.stringify(made));
  return file;
}
const lowerHousing = `${gearboxId}/F08AE7EAC76388C5D81832D91E4420CE/A806561071EF3087681568D7A2D1DA30`;
const contents = {
  first: content('first.json', () => {}),
  // Closed solid fails on LowerHousing.1, No degenerate faces passes there: one new failure, one fixed.
  second: content('second.json', (c) => {
    c[lowerHousing]['Geometry/Solids'].c4.Status = 'Fail';
    c[lowerHousing]['Geometry/Solids'].c5.Status = 'Pass';
  }),
  hostile: content('hostile.json', (c) => {
    c[gearboxId]['Naming/Identification'].c99 = { Title: hostileCheck, Status: 'Fail', Weight: '1' };
  }),
};

let browser;
async function main() {
  const server = await start(authoringServer, ['--port', '0', '--database', path.join(scratch, 'db.sqlite')], /listening on (http:\S+)/);
  const url = server.found[1];
  const moxdqArgs = (args) => ['--url', url, '--session', sessionFile, ...args];
  const create = async (title, file) => JSON.parse(await run(moxdq, moxdqArgs(['create', '--json', '--title', title,
    '--profile', release, '--content', file, '--attach', gearbox]))).name;
  const createHostile = async (file) => JSON.parse(await run('/bin/sh', ['-c', 'exec "$@" --title "$TITLE$(printf \'\\377\\376\') end"', 'sh',
    moxdq, ...moxdqArgs(['create', '--json', '--profile', release, '--content', file, '--attach', gearbox])], { TITLE: hostileTitleStart })).name;
  const first = await create('First check', contents.first);
  const second = await create('Second check', contents.second);

  const ui = await start(moxdq, moxdqArgs(['ui', '--port', '0']), /dashboard at (http:\/\/127\.0\.0\.1:\d+)\//);
  const origin = ui.found[1];

  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--user-data-dir=${path.join(scratch, 'profile')}`,
      // Nothing resolves: a page that asked for anything but its own origin would fail, and be seen below.
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'],
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 900 });
  const elsewhere = [];
  const problems = [];
  page.on('request', (request) => { if (!request.url().startsWith(origin + '/')) elsewhere.push(request.url()); });
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('console', (message) => { if (message.type() === 'error' && !/status of 40[34]|status of 502/.test(message.text())) problems.push(message.text()); });

  const step = (name) => console.log(`- ${name}`);
  const text = (selector) => page.$eval(selector, (e) => e.textContent);
  const count = (selector) => page.$$eval(selector, (es) => es.length);
  async function accessible(what) {
    if (!(await page.evaluate(() => typeof window.axe !== 'undefined'))) await page.evaluate(axeSource);
    const { violations } = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
    const bad = violations.filter((v) => v.impact === 'serious' || v.impact === 'critical');
    assert.deepEqual(bad.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`), [], `axe on ${what}`);
  }
  // Presses Tab until the focused element matches, then Enter: the page works from the keyboard.
  async function keyboard(selector) {
    for (let i = 0; i < 80; ++i) {
      await page.keyboard.press('Tab');
      if (await page.evaluate((s) => document.activeElement && document.activeElement.matches(s), selector)) {
        await page.keyboard.press('Enter');
        return;
      }
    }
    assert.fail(`Tab never reached ${selector}`);
  }
  async function noPlantedScript(what) {
    const planted = await page.evaluate(() => ({ ran: typeof window.__planted, images: document.querySelectorAll('img, [data-planted]').length,
      scripts: document.querySelectorAll('script:not([src]):not([type="application/json"])').length }));
    assert.deepEqual(planted, { ran: 'undefined', images: 0, scripts: 0 }, `planted markup on ${what}`);
  }

  step('overview: one object with two results, its score and its new failure');
  const answer = await page.goto(origin + '/', { waitUntil: 'load' });
  assert.equal(answer.status(), 200);
  assert.match(answer.headers()['content-security-policy'], /^default-src 'self'/);
  assert.equal(await text('h1'), 'Design quality overview');
  assert.equal(await count('#objects tbody tr'), 1);
  assert.match(await text('#objects tbody tr'), /GBX-1000 Gearbox/);
  assert.match(await text('#objects tbody tr'), /\(2 results\)/);
  assert.equal(await count('#objects tbody tr .spark circle'), 2);
  assert.deepEqual(await page.$$eval('#objects tbody tr td.newly li', (es) => es.map((e) => e.textContent)), ['Closed solid']);
  await accessible('the overview');

  step('the gate, kept in the address: the object is below 99% and above 10%');
  await page.goto(origin + '/?gate=99', { waitUntil: 'load' });
  assert.match(await text('#objects tbody td.gate'), /below/);
  assert.match(await text('#summary'), /1 below it/);
  await page.goto(origin + '/?gate=10&q=gearbox', { waitUntil: 'load' });
  assert.match(await text('#objects tbody td.gate'), /passes/);
  await page.goto(origin + '/?q=no-such-object', { waitUntil: 'load' });
  assert.equal(await text('#empty'), 'No object matches the filter.');

  step('follow the object from the keyboard: a chart with one point per result');
  await page.goto(origin + '/', { waitUntil: 'load' });
  await Promise.all([page.waitForNavigation(), keyboard('#objects tbody a[href^="/object/"]')]);
  assert.equal(new URL(page.url()).pathname, `/object/${gearboxId}`);
  assert.equal(await count('svg.history circle'), 2);
  assert.equal(await count('svg.history a.point'), 2);
  assert.equal(await count('#results tbody tr'), 2);
  assert.deepEqual(await page.$$eval('#results tbody tr td:nth-child(5)', (es) => es.map((e) => e.textContent)), ['First check', 'Second check']);
  await accessible('the object page');
  // Only when asked (scripts/readme-sample.sh): the picture in docs/moxdq.md, taken at the commit it shows.
  if (process.env.MOX_UI_SCREENSHOT) {
    await page.screenshot({ path: process.env.MOX_UI_SCREENSHOT, fullPage: true });
    console.log(`screenshot written to ${process.env.MOX_UI_SCREENSHOT}`);
  }

  step('compare the two, from the keyboard: one new failure, one fixed');
  await Promise.all([page.waitForNavigation(), keyboard('#compare')]);
  assert.equal(new URL(page.url()).pathname, `/object/${gearboxId}/compare`);
  assert.equal(await text('#new-failures .count'), '1');
  assert.match(await text('#new-failures tbody'), /Closed solid.*LowerHousing\.1/s);
  assert.equal(await text('#fixed .count'), '1');
  assert.match(await text('#fixed tbody'), /No degenerate faces/);
  assert.equal(await text('#still-failing .count'), '3');
  await accessible('the compare page');

  step('open the second result from its point on the chart');
  await page.goto(origin + `/object/${gearboxId}`, { waitUntil: 'load' });
  await Promise.all([page.waitForNavigation(), page.click('svg.history a.point:last-of-type')]);
  assert.equal(new URL(page.url()).pathname, `/object/${gearboxId}/result/${second}/A`);
  assert.equal(await text('#shown'), '10 of 10 nodes and 20 of 20 checks shown.');
  assert.equal(await count('#tree li.check.failed'), 4);
  await accessible('the result page');

  step('collapse a node, from the keyboard, and the buttons that collapse and expand all');
  await page.$$eval('#tree summary', (ss) => ss.find((s) => s.querySelector('.label').textContent === 'LowerHousing.1').setAttribute('data-test', 'lower'));
  await page.focus('summary[data-test="lower"]');
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('summary[data-test="lower"]', (s) => s.parentElement.open), false);
  assert.equal(await page.$$eval('#tree li.check .title', (ts) => ts.filter((t) => t.checkVisibility() && t.closest('details').querySelector('.label').textContent === 'LowerHousing.1').length), 0);
  await page.keyboard.press('Enter');
  assert.equal(await page.$eval('summary[data-test="lower"]', (s) => s.parentElement.open), true);
  await page.click('#collapse-all');
  assert.equal(await page.$$eval('#tree details', (ds) => ds.filter((d) => d.open).length), 0);
  await page.click('#expand-all');
  assert.equal(await page.$$eval('#tree details', (ds) => ds.filter((d) => !d.open).length), 0);

  step('filter the failed checks, then search');
  await page.click('input[name="show"][value="failed"]');
  await Promise.all([page.waitForNavigation(), page.click('form.controls button[type="submit"]')]);
  assert.equal(await count('#tree li.check'), 4);
  assert.equal(await count('#tree li.check:not(.failed)'), 0);
  assert.equal(await text('#shown'), '8 of 10 nodes and 4 of 20 checks shown.');
  await page.goto(origin + `/object/${gearboxId}/result/${second}/A?q=closed`, { waitUntil: 'load' });
  assert.deepEqual([...new Set(await page.$$eval('#tree li.check .title', (ts) => ts.map((t) => t.textContent)))], ['Closed solid']);
  assert.equal(await text('#shown'), '8 of 10 nodes and 4 of 20 checks shown.');

  step('the downloads are the reports of moxdq report');
  const sarif = await page.evaluate((p) => fetch(p).then((r) => r.json()), `/object/${gearboxId}/result/${second}/A/report.sarif`);
  assert.equal(sarif.version, '2.1.0');
  const junit = await page.evaluate((p) => fetch(p).then((r) => r.text()), `/object/${gearboxId}/result/${second}/A/report.junit.xml`);
  assert.match(junit, /<testsuites/);

  step('the checks page: each title, how often it fails, where');
  await page.goto(origin + '/checks', { waitUntil: 'load' });
  const closed = await page.$$eval('#checks tbody tr', (rs) => rs.map((r) => [...r.children].map((c) => c.textContent.trim())).find((c) => c[0] === 'Closed solid'));
  assert.deepEqual(closed.slice(0, 4), ['Closed solid', '1 of 4', '1', '5']);
  await accessible('the checks page');

  step('a new result shows on the open overview without a reload');
  await page.goto(origin + '/', { waitUntil: 'load' });
  await page.evaluate(() => { window.__sameDocument = true; });
  const hostile = await createHostile(contents.hostile);
  await page.waitForFunction(() => /\(3 results\)/.test(document.querySelector('#objects tbody tr').textContent), { timeout: 10000 });
  assert.equal(await page.evaluate(() => window.__sameDocument), true);
  assert.equal(await count('#objects tbody tr .spark circle'), 3);

  step('titles and check names with markup show as text and run nothing');
  const newly = await page.$$eval('#objects tbody tr td.newly li', (es) => es.map((e) => e.textContent));
  assert.ok(newly.includes(hostileCheck), `the overview names the new failure as it is: ${JSON.stringify(newly)}`);
  await noPlantedScript('the overview');
  await page.goto(origin + `/object/${gearboxId}`, { waitUntil: 'load' });
  const titles = await page.$$eval('#results tbody tr td:nth-child(5)', (es) => es.map((e) => e.textContent));
  assert.match(titles[2], /^<b>Bold<\/b><\/script><script>window\.__planted=2<\/script>.*\[31m \uFFFD\uFFFD end$/);
  await noPlantedScript('the object page');
  await page.goto(origin + `/object/${gearboxId}/result/${hostile}/A`, { waitUntil: 'load' });
  assert.ok((await page.$$eval('#tree li.check .title', (ts) => ts.map((t) => t.textContent))).includes(hostileCheck));
  assert.match(await text('.facts dd'), /^<b>Bold<\/b>/);
  const frame = JSON.parse(await page.$eval('#moxdq-page', (e) => e.textContent));
  assert.equal(frame.api, `/api/object/${gearboxId}/result/${hostile}/A`);
  // The title went into the page's JSON block whole, its </script> and controls included.
  assert.equal(frame.subject, `result “${hostileTitleStart}\uFFFD\uFFFD end”`);
  await noPlantedScript('the result page');
  await accessible('the result page with hostile texts');
  await page.goto(origin + '/checks', { waitUntil: 'load' });
  assert.ok((await page.$$eval('#checks td.title', (ts) => ts.map((t) => t.textContent))).includes(hostileCheck));
  await noPlantedScript('the checks page');

  step('sort the overview by score and by trend, from the keyboard');
  // The housing gets the second content: 78.9%, below the gearbox's latest (the hostile one, 79.3%).
  await run(moxdq, moxdqArgs(['create', '--title', 'Housing check', '--profile', release, '--content', contents.second,
    '--attach', 'HSG-1100 Housing']));
  const order = () => page.$$eval('#objects tbody tr td.name', (cells) => cells.map((c) => c.textContent));
  await page.goto(origin + '/', { waitUntil: 'load' });
  assert.deepEqual(await order(), ['GBX-1000 Gearbox', 'HSG-1100 Housing']);
  const sortBy = async (label) => {
    await page.$$eval('a.sort', (links, wanted) => links.find((l) => l.textContent === wanted).setAttribute('data-test', 'sort'), label);
    await Promise.all([page.waitForNavigation(), keyboard('a.sort[data-test="sort"]')]);
  };
  await sortBy('Score');
  assert.deepEqual(await order(), ['GBX-1000 Gearbox', 'HSG-1100 Housing'], 'highest score first');
  await sortBy('Score');
  assert.deepEqual(await order(), ['HSG-1100 Housing', 'GBX-1000 Gearbox'], 'lowest score first');
  await sortBy('Trend');
  assert.deepEqual(await order(), ['HSG-1100 Housing', 'GBX-1000 Gearbox'], 'the gearbox fell, the housing stayed');
  assert.equal(await text('#objects tbody tr:last-child .change'), '-1.4');

  step('what is not there gets a 404 that says so');
  for (const [address, says] of [
    ['/object/NO-SUCH-ID', /no object with the physical id "NO-SUCH-ID"/],
    [`/object/${gearboxId}/result/no-such-result/A`, /no result "no-such-result" revision "A" is attached to GBX-1000 Gearbox/],
    ['/no/such/page', /has no page at \/no\/such\/page/],
  ]) {
    const missingAnswer = await page.goto(origin + address, { waitUntil: 'load' });
    assert.equal(missingAnswer.status(), 404, address);
    assert.match(await text('#problem'), says);
    await accessible(`the 404 page of ${address}`);
  }

  step('a result deleted elsewhere goes from its open page');
  await page.goto(origin + `/object/${gearboxId}/result/${first}/A`, { waitUntil: 'load' });
  await run(moxdq, moxdqArgs(['delete', first]));
  await page.waitForFunction(() => document.querySelector('#problem') !== null, { timeout: 10000 });
  assert.match(await text('#problem'), /is attached to GBX-1000 Gearbox/);
  assert.equal(await text('#live'), 'result “First check” is gone: deleted or detached elsewhere.');

  step('a server that is down gets a page that says so; the dashboard stays up');
  server.child.kill('SIGKILL');
  await new Promise((resolve) => server.child.once('exit', resolve));
  const down = await page.goto(origin + '/', { waitUntil: 'load' });
  assert.equal(down.status(), 502);
  assert.match(await text('#problem'), /cannot be read/);
  const style = await page.goto(origin + '/static/ui.css');
  assert.equal(style.status(), 200);

  assert.deepEqual(elsewhere, [], 'requests to anywhere but the dashboard');
  assert.deepEqual(problems, [], 'script errors on the pages');

  step('SIGTERM stops the dashboard cleanly');
  const ended = new Promise((resolve) => ui.child.once('exit', (code, signal) => resolve({ code, signal })));
  ui.child.kill('SIGTERM');
  assert.deepEqual(await ended, { code: 0, signal: null });
}

try {
  await main();
  console.log('dashboard browser test passed');
} catch (error) {
  console.error(error);
  process.exitCode = 1;
} finally {
  if (browser) await browser.close().catch(() => {});
  for (const child of children) if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
  fs.rmSync(scratch, { recursive: true, force: true });
}
