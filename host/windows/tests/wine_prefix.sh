#!/usr/bin/env bash
# A fresh wine prefix for one test run (a CTest fixture), optionally with its
# screen at another DPI.
#   wine_prefix.sh setup PREFIX [DPI]
#   wine_prefix.sh cleanup PREFIX      (ends the prefix's wine server)
set -euo pipefail
action=${1:-}
prefix=${2:-}
dpi=${3:-}
export WINEPREFIX=$prefix

case "$action" in
setup)
  if [ -z "${DISPLAY:-}" ]; then
    echo "The wine tests need a display: run CTest under xvfb-run -a -s '-screen 0 3000x2000x24'." >&2
    exit 1
  fi
  if [ -d "$prefix" ]; then wineserver -k 2>/dev/null || true; fi
  rm -rf "$prefix"
  mkdir -p "$(dirname "$prefix")"
  wine wineboot --init
  if [ -n "$dpi" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
    # Every process of the prefix starts again with the new setting.
    wineserver -w
  fi
  ;;
cleanup)
  if [ -d "$prefix" ]; then wineserver -k 2>/dev/null || true; fi
  ;;
*)
  echo "usage: wine_prefix.sh setup|cleanup PREFIX [DPI]" >&2
  exit 2
  ;;
esac
