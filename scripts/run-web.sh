#!/usr/bin/env bash
# Builds the web site into build-web/site/ and serves it on 127.0.0.1.
# Usage: scripts/run-web.sh [--port N] [--no-serve]   (run.sh --web passes its options on)
set -euo pipefail
cd "$(dirname "$0")/.."
port=8000
serve=1
usage() {
  echo "Usage: ./run.sh --web [--port N] [--no-serve]" >&2
  exit 64
}
while [ $# -gt 0 ]; do
  case "$1" in
    --port)
      [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] && [ "$2" -ge 1 ] && [ "$2" -le 65535 ] || usage
      port=$2
      shift 2
      ;;
    --no-serve) serve=0; shift ;;
    *) usage ;;
  esac
done
./scripts/build-web.sh build-web/site
[ "$serve" -eq 1 ] || exit 0
exec node web/tests/serve.mjs build-web/site "$port"
