#!/usr/bin/env bash
# The browser test: builds the browser version (scripts/web.sh), installs the
# test's one npm package from the committed lock file, and replays recorded
# runs in headless Chromium against the desktop binary given.
#
#   web/test.sh DESKTOP-BINARY [REPLAY ...]
# Exits 77 (skipped) when there is no Chromium (apt-get install chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
desktop="${1:?usage: web/test.sh DESKTOP-BINARY [REPLAY ...]}"
shift
chromium="${CHROMIUM:-/usr/bin/chromium}"
if [ ! -f "$chromium" ] || [ ! -x "$chromium" ]; then
    echo "web test: skipped, no Chromium at $chromium (apt-get install chromium)"
    exit 77
fi
if [ ! -x "$desktop" ]; then
    echo "web test: no desktop binary at $desktop" >&2
    exit 2
fi
scripts/web.sh --build-only
node_dir=build-web/node
if ! cmp -s web/package-lock.json "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules/playwright-core" ]; then
    mkdir -p "$node_dir"
    cp web/package.json web/package-lock.json "$node_dir/"
    (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi
CHROMIUM="$chromium" exec node web/browser_test.mjs build-web "$desktop" "$@"
