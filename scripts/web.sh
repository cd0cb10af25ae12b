#!/usr/bin/env bash
# Installs what the web build needs, builds the game for the browser into build-web/, then
# serves it on http://127.0.0.1:8080/ until Ctrl+C. build-web/ is a folder of static files that
# any static web host serves as it is. The terminal game is not built.
#
#   ./scripts/web.sh [--port N]
set -euo pipefail

port=8080
while (($#)); do
  case $1 in
    --port)
      [[ ${2:-} =~ ^[0-9]+$ ]] || { echo "usage: $0 [--port N]" >&2; exit 2; }
      port=$2
      shift 2
      ;;
    *)
      echo "usage: $0 [--port N]" >&2
      exit 2
      ;;
  esac
done

source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
daxo_install web
source "$root/scripts/web_build.sh"
exec node "$root/tools/web/serve.mjs" --port "$port" "$web_dir"
