#!/usr/bin/env bash
# Renders every picture of docs/screenshots from the programs themselves: builds the admin
# tool and the screenshot programs only, makes a fresh demo company for each program in a
# temporary folder, and runs them offscreen. Two runs give the same pictures byte for byte,
# on any machine and any day: the clock that the programs, the database and the demo company
# read is pinned (TARN_CLOCK: the demo's sessions are the six days before it), and so are the
# computer's name, the screen, the locale and the time zone.
#   screenshots.sh [output folder]    default docs/screenshots
set -euo pipefail
cd "$(dirname "$(realpath "${BASH_SOURCE[0]}")")/.."

OUT=$(realpath -m "${1:-docs/screenshots}")
echo "screenshots: building tarn_admin and the screenshot programs of the shell, the kit and base data"
bash scripts/build.sh tarn_admin shell_screenshots main_screenshots kit_screenshots code_screenshots form_screenshots \
  warehouse_screenshots hr_screenshots item_screenshots bom_screenshots technics_screenshots \
  std_routing_screenshots equip_screenshots calendar_screenshots pdt_screenshots find_item_screenshots \
  item_setup_screenshots setup_screenshots elev_screenshots kit_option_screenshots
BUILD_DIR=$(realpath "${TARN_BUILD_DIR:-build}")
# The screenshot programs of the subsystems filed by area (sales_<area>_screenshots ...).
mapfile -t area_shots < <(ninja -C "$BUILD_DIR" -t targets all \
                          | sed -n 's/^\(tests\/\([a-z]*\)\/\2_[a-z]*_screenshots\): .*/\1/p' \
                          | grep -vx 'tests/kit/kit_option_screenshots' | sort -u || true)
if [ ${#area_shots[@]} -gt 0 ]; then
  # The business subsystems' programs: the longest part of a first build, so ninja's [n/m]
  # progress is shown.
  echo "screenshots: building the ${#area_shots[@]} screenshot programs of the business areas" \
       "($(printf '%s\n' "${area_shots[@]}" | sed 's|^tests/||; s|/.*||' | sort -u | paste -sd ' '))"
  ninja -C "$BUILD_DIR" "${area_shots[@]}" | { grep -v '^ninja: Entering directory' || true; }
fi
echo "screenshots: rendering the pictures into $OUT"
ADMIN=$BUILD_DIR/apps/tarn_admin/tarn_admin

if ! fc-list :lang=zh family | grep -q .; then
  echo "screenshots: no Chinese font found (fonts-noto-cjk, installed by scripts/setup.sh)" >&2
  exit 1
fi

tmp=$(mktemp -d /tmp/tarn-screenshots.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# No screen needed: the offscreen platform with one screen of the forms' design size (1366 x
# 768 at 96 dpi, so that nothing is rescaled) and one locale, so that every machine draws the
# same.
cat >"$tmp/offscreen.json" <<'JSON'
{ "screens": [ { "name": "screen", "x": 0, "y": 0, "width": 1366, "height": 768,
                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }
JSON
export QT_QPA_PLATFORM="offscreen:configfile=$tmp/offscreen.json"
export LC_ALL=C.UTF-8 TZ=UTC
export TARN_CLOCK="2024-05-16 11:30:00" TARN_COMPUTER_NAME="生产计划-01"
export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# The offscreen platform's notes on what it cannot do (raise a window, grab the keyboard) are
# no news here; everything else the programs say is shown.
Quiet() { { "$@" 2>&1 1>&3 | { grep -v '^This plugin does not support' || true; } >&2; } 3>&1; }
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI

mkdir -p "$OUT"
for program in tests/shell/shell_screenshots tests/shell_main/main_screenshots tests/basedata/code_screenshots \
               tests/basedata/warehouse_screenshots tests/basedata/hr_screenshots \
               tests/basedata/item_screenshots tests/basedata/bom_screenshots tests/basedata/technics_screenshots \
               tests/basedata/std_routing_screenshots tests/basedata/equip_screenshots \
               tests/basedata/calendar_screenshots tests/basedata/pdt_screenshots \
               tests/basedata/find_item_screenshots tests/basedata/elev_screenshots tests/basedata/item_setup_screenshots \
               tests/shell_setup/setup_screenshots tests/kit/kit_option_screenshots "${area_shots[@]}"; do
  name=$(basename "$program")
  echo "screenshots: $name on a fresh demo company"
  "$ADMIN" create-demo "$tmp/$name.db" >/dev/null
  (cd "$tmp" && Quiet "$BUILD_DIR/$program" "$tmp/$name.db" "$OUT")
done
echo "screenshots: kit_screenshots (the widget kit, on data of its own)"
(cd "$tmp" && Quiet "$BUILD_DIR/tests/platform/ui/kit_screenshots" "$OUT")
echo "screenshots: form_screenshots (the form bases, on data of their own)"
(cd "$tmp" && Quiet "$BUILD_DIR/tests/platform/ui/form_screenshots" "$OUT")
echo "screenshots: $(ls "$OUT"/*.png | wc -l) pictures in $OUT"
