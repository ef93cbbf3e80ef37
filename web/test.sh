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

# The page builds as a user who is not root, in a folder that user owns:
# as root, a throwaway user with a copy of the tree; any other user has
# just done so above.
build_as_user() {
    local user="pratfall-web-$$" home
    home="$(mktemp -d)"
    trap 'userdel "'"$user"'" 2>/dev/null; rm -rf "'"$home"'"' EXIT
    useradd --no-create-home --home-dir "$home" --shell /usr/sbin/nologin "$user"
    chown "$user" "$home"
    echo "web test: building the page as the user $user in $home"
    tar --exclude='./build*' --exclude=./.git -cf - . | runuser -u "$user" -- sh -c "mkdir '$home/src' && tar -xf - -C '$home/src'"
    if ! runuser -u "$user" -- env -u XDG_CACHE_HOME HOME="$home" JOBS="${JOBS:-}" \
        bash "$home/src/scripts/web.sh" --build-only --out "$home/site" >"$home/build.log" 2>&1 ||
        [ ! -s "$home/site/pratfall.wasm" ]; then
        tail -n 30 "$home/build.log" >&2
        echo "web test: FAILED: the page does not build as the user $user" >&2
        exit 1
    fi
    echo "web test: the page builds as a user who is not root"
}
if [ "$(id -u)" = 0 ]; then build_as_user; fi

node_dir=build-web/node
if ! cmp -s web/package-lock.json "$node_dir/package-lock.json" || [ ! -d "$node_dir/node_modules/playwright-core" ]; then
    mkdir -p "$node_dir"
    cp web/package.json web/package-lock.json "$node_dir/"
    (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi
CHROMIUM="$chromium" node web/browser_test.mjs build-web "$desktop" "$@"
