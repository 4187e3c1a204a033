/*
 * Holds the style sheet and the browser script as text built into the program, and hands each out
 * through one function. The two meet the generated pages only through element ids and class names,
 * so renaming one here means renaming it in the page markup too. The script takes its start from a
 * JSON block in the page, which names the address to poll, the stamp shown and the page's subject,
 * and it keeps that block's content in step with what is on screen.
 */
#include "MOXDqUiStatic.h"

namespace {

// A raw string: backslashes are plain characters, and the text ends at the first closing
// parenthesis directly followed by a double quote, so neither text may contain that pair. The
// colours are set once in :root and used by name, so changing --pass recolours the passed text,
// bars, sparklines and history together. Name cells indent by 1rem more for each of depths 1 to 3,
// from 1.5rem to 3.5rem, while depths 4 to 8 share 4.5rem. The min-height of #live keeps its line
// open while it has no message.
constexpr std::string_view kStyle = R"(:root{--pass:#1a7f37;--fail:#cf222e;--other:#8a5c00;--track:#d0d7de;--ink:#1f2328;--dim:#57606a;--link:#0550ae}
body{font:14px/1.45 system-ui,sans-serif;color:var(--ink);background:#fff;margin:0 auto;max-width:80rem;padding:0 1rem 2rem}
a{color:var(--link)}a:focus-visible,button:focus-visible,input:focus-visible,summary:focus-visible{outline:3px solid var(--link);outline-offset:2px}
header.top{display:flex;gap:1rem;align-items:center;justify-content:space-between;border-bottom:1px solid var(--track);padding:.5rem 0;margin-bottom:1rem}
header.top nav a{margin-right:1rem;font-weight:600}#live{margin:0;color:var(--dim);min-height:1.2em}
h1{font-size:1.5rem;margin:0 0 .5rem}h2{font-size:1.1rem;margin:1.5rem 0 .5rem}
dl.facts{display:grid;grid-template-columns:max-content 1fr;gap:.15rem 1rem;margin:0 0 1rem}dt{color:var(--dim)}dd{margin:0}
.id,.dim{color:var(--dim)}.id{font-family:ui-monospace,monospace;font-size:.85em}
table{border-collapse:collapse;width:100%;margin:.5rem 0}th,td{text-align:left;padding:.25rem .5rem;border-bottom:1px solid var(--track);vertical-align:top}
caption{text-align:left;color:var(--dim);padding:.25rem 0}td.n{text-align:right;font-variant-numeric:tabular-nums}
td ul{margin:0;padding-left:1rem}
.failed{color:var(--fail)}.passed{color:var(--pass)}.other{color:var(--other)}.pct{font-variant-numeric:tabular-nums}
.bar{vertical-align:middle}.bar .track{fill:var(--track)}.bar .fill{fill:var(--pass)}
.spark .line,.history .line{fill:none;stroke:var(--pass);stroke-width:2}.spark circle,.history circle{fill:var(--pass)}
.history .axis{stroke:var(--track);stroke-width:1}.history .axis-label{font:12px system-ui,sans-serif;fill:var(--dim)}.history a:focus circle{fill:var(--link)}.spark{vertical-align:middle}
td.name.depth-1{padding-left:1.5rem}td.name.depth-2{padding-left:2.5rem}td.name.depth-3{padding-left:3.5rem}
td.name.depth-4,td.name.depth-5,td.name.depth-6,td.name.depth-7,td.name.depth-8{padding-left:4.5rem}
form.controls{display:flex;flex-wrap:wrap;gap:.5rem;align-items:center;margin:.5rem 0}
fieldset{border:1px solid var(--track);padding:.2rem .6rem;margin:0}legend{padding:0 .2rem}.hint{color:var(--dim);margin:.2rem 0 1rem}
details.node{margin-left:1.1rem}section#tree>details.node{margin-left:0}summary{cursor:pointer;padding:.1rem 0}summary .label{font-weight:600}
ul.checks{list-style:none;margin:0 0 .2rem 1.1rem;padding:0}li.check .mark{display:inline-block;width:1.2em;font-weight:700}
li.check .weight{color:var(--dim)}nav.pages a,nav.pages span{margin-right:.4rem}
)";

// The next poll is scheduled only once the last has settled, failed or not, so polls never
// overlap; a page without a frame ends them. An equal stamp leaves the page alone. While a field
// in #main has focus, the old stamp is kept, so the next poll sees the difference again. On a 404
// the subject is saved first, because replaceMain overwrites frame, and the message is set after
// the swap. Clicks are caught on the document, so the tree's buttons still work after #main has
// been replaced.
constexpr std::string_view kScript = R"(// The dashboard's one script. A page works without it (links and forms carry every choice in the
// address); with it, the page stays live and the tree's buttons work.
(function () {
  'use strict';
  var kPollMilliseconds = 2000;
  var frameElement = document.getElementById('moxdq-page');
  var frame = frameElement ? JSON.parse(frameElement.textContent) : null;

  function say(text) {
    var live = document.getElementById('live');
    if (live) live.textContent = text;
  }

  document.addEventListener('click', function (event) {
    var button = event.target.closest ? event.target.closest('button') : null;
    if (!button || (button.id !== 'collapse-all' && button.id !== 'expand-all')) return;
    var open = button.id === 'expand-all';
    document.querySelectorAll('#tree details').forEach(function (node) { node.open = open; });
  });

  // The page's own address read again, its main part put in place of the one shown.
  function replaceMain() {
    return fetch(location.href, {headers: {Accept: 'text/html'}, cache: 'no-store'})
      .then(function (answer) { return answer.text(); })
      .then(function (text) {
        var next = new DOMParser().parseFromString(text, 'text/html');
        var main = next.getElementById('main');
        if (main) document.getElementById('main').replaceWith(document.adoptNode(main));
        var nextFrame = next.getElementById('moxdq-page');
        frame = nextFrame ? JSON.parse(nextFrame.textContent) : null;
        document.title = next.title;
      });
  }

  function poll() {
    if (!frame) return;
    fetch(frame.api, {headers: {Accept: 'application/json'}, cache: 'no-store'})
      .then(function (answer) {
        if (answer.status === 404) {
          var gone = frame.subject;
          return replaceMain().then(function () { say(gone + ' is gone: deleted or detached elsewhere.'); });
        }
        return answer.json().then(function (model) {
          if (!answer.ok) {
            say(model && model.error ? model.error : 'The dashboard cannot read the results just now.');
            return;
          }
          if (model.stamp === frame.stamp) return;
          // Never under the hands of someone typing in a field of the page: the next poll swaps it.
          var active = document.activeElement;
          if (active && active.closest && active.closest('#main') && /^(INPUT|SELECT|TEXTAREA)$/.test(active.tagName)) {
            say('New results: they show when you leave the field.');
            return;
          }
          return replaceMain().then(function () { say('Updated at ' + new Date().toLocaleTimeString() + '.'); });
        });
      })
      .catch(function () { say('The dashboard cannot be reached; trying again.'); })
      .then(function () { if (frame) setTimeout(poll, kPollMilliseconds); });
  }
  if (frame) setTimeout(poll, kPollMilliseconds);
})();
)";

}  // namespace

// The view points at a literal that lives as long as the program, so a caller may keep it without
// copying.
std::string_view MOXDqUiStatic::Style() { return kStyle; }
// Sent as a file of its own, since the site's policy keeps browsers from running script written
// into a page.
std::string_view MOXDqUiStatic::Script() { return kScript; }
