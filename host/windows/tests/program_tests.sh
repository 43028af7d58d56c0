#!/usr/bin/env bash
# The built program seen from outside, one case per CTest test:
#   program_tests.sh window_96|window_120|no_assets|version|image|probe
# Reads WINE, WINEPREFIX, WINE_DIR, OBJDUMP, WINDRES, QUORVANE_EXE and WINEPROBE
# from the environment.
set -euo pipefail
case_name=$1
failures=0

expect() { # NAME ACTUAL EXPECTED
  if [ "$2" == "$3" ]; then
    echo "PASS $1"
  else
    echo "FAIL $1"
    echo "  got:      $2"
    echo "  expected: $3"
    failures=$((failures + 1))
  fi
}

expect_prefix() { # NAME TEXT PREFIX
  if [[ $2 == "$3"* ]]; then
    echo "PASS $1"
  else
    echo "FAIL $1"
    echo "  got:                $2"
    echo "  expected to start:  $3"
    failures=$((failures + 1))
  fi
}

expect_match() { # NAME TEXT REGEX
  if [[ $2 =~ $3 ]]; then
    echo "PASS $1"
  else
    echo "FAIL $1"
    echo "  got:      $2"
    echo "  expected to match: $3"
    failures=$((failures + 1))
  fi
}

probe() { "$WINE" "$WINEPROBE" "$@"; }

case "$case_name" in
window_96)
  expect "window at 96 DPI" "$(probe window "$QUORVANE_EXE")" \
    '{"title":"Quorvane","x":10,"y":10,"width":1280,"height":720,"visible":true,"exitCode":0}'
  expect "window with arguments" "$(probe window "$QUORVANE_EXE" "a b" "")" \
    '{"title":"Quorvane","x":10,"y":10,"width":1280,"height":720,"visible":true,"exitCode":0}'
  ;;
window_120)
  export WINEPREFIX=$WINE_DIR/prefix-120
  expect "window at 120 DPI" "$(probe window "$QUORVANE_EXE")" \
    '{"title":"Quorvane","x":12,"y":12,"width":1600,"height":900,"visible":true,"exitCode":0}'
  ;;
no_assets)
  # The program alone in a folder: no "data" beside it.
  lonely=$(mktemp -d "$WINE_DIR/no-assets.XXXXXX")
  cp "$QUORVANE_EXE" "$lonely/"
  out=$(probe window "$lonely/$(basename "$QUORVANE_EXE")")
  rm -rf "$lonely"
  expect_match "exit code 1 and the message" "$out" \
    '^\{"exitCode":1,"stderr":"[^"]*Failed to create view controller\.(\\r)?\\n"\}$'
  ;;
version)
  out=$(probe version "$QUORVANE_EXE")
  strings='"strings":{"CompanyName":"Quorvane","FileDescription":"Quorvane","FileVersion":"1.0.0+1","InternalName":"quorvane","OriginalFilename":"quorvane.exe","ProductName":"Quorvane","ProductVersion":"1.0.0+1"}'
  expect_prefix "version block" "$out" \
    "{\"translation\":\"040904E4\",$strings,\"fileVersion\":\"1.0.0.1\",\"productVersion\":\"1.0.0.1\","
  if [[ $out =~ \"roamingAppData\":\"([^\"]+)\",\"appSupportFolder\":\"([^\"]*)\" ]]; then
    expect "application-support folder" "${BASH_REMATCH[2]}" "${BASH_REMATCH[1]}\\\\Quorvane\\\\Quorvane"
  else
    expect "application-support folder" "$out" "a roaming folder and the folder it names"
  fi
  expect "icon group 101" "$(probe icons "$QUORVANE_EXE")" \
    "$(printf '[%s]' '{"width":256,"height":256,"bits":32},{"width":128,"height":128,"bits":32},{"width":64,"height":64,"bits":32},{"width":48,"height":48,"bits":32},{"width":32,"height":32,"bits":32},{"width":24,"height":24,"bits":32},{"width":16,"height":16,"bits":32}')"
  ;;
image)
  headers=$("$OBJDUMP" -p "$QUORVANE_EXE")
  expect_match "x86-64 image" "$headers" 'file format pei-x86-64'
  expect_match "PE32+" "$headers" $'\nMagic[[:space:]]+020b'
  expect_match "GUI subsystem" "$headers" $'\nSubsystem[[:space:]]+00000002[[:space:]]+\\(Windows GUI\\)'
  expect_match "imports dwmapi" "$headers" 'DLL Name: dwmapi\.dll'
  resources=$("$WINDRES" -i "$QUORVANE_EXE" -O rc)
  expect_match "manifest resource" "$resources" '1 24 /\* RT_MANIFEST \*/'
  expect_match "as invoker, no UI access" "$resources" 'level=""asInvoker"" uiAccess=""false""'
  expect_match "per-monitor DPI awareness v2" "$resources" '>PerMonitorV2</dpiAwareness>'
  expect_match "Windows 10 supported" "$resources" 'supportedOS Id=""\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}""'
  ;;
probe)
  expect "split" "$(probe split '"quorvane.exe \"a b\" \"\" \ud800 \u0641"')" '["a b","","","ف"]'
  expect "rect" "$(probe rect 10 10 1280 720 144)" '{"x":15,"y":15,"width":1920,"height":1080}'
  expect_match "theme" "$(probe theme)" '^\{"appsUseLightTheme":(null|[0-9]+),"darkMode":(null|true|false)\}$'
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac

[ "$failures" -eq 0 ]
