#!/bin/sh
# The dependencies of the tree run one way. Fails, naming each offending line,
# when
# - a model or picture file includes an editor, window or dialog header;
# - the plug-in (src/) includes the stand-in, or the stand-in includes the plug-in.
# Model and picture files: everything under src/lumoria2/{project,picture,render,output},
# src/splpath and src/gui/{camera_path,collage,automatic}, except the editor
# files beside the models there. Editor, window and dialog files: those under
# src/gui/{shell,element_list,dialogs,picture_editor} but the overlay drawing
# (which draws into pictures), and every file whose name says editor, window,
# dialog, chooser, panel, page or requester. The host's headers (host/) are
# the contract every room may use.
# Usage: check_layers.sh [ROOT] (default: the repository this script is in).
set -eu
root=${1:-$(dirname "$0")/..}
cd "$root"

ui_name='(editor|window|dialog|chooser|panel|page|requester)[^/]*$'
is_ui() {
  case "$1" in
    */shell/overlay_draw.*) return 1 ;;
    src/gui/shell/*|src/gui/element_list/*|src/gui/dialogs/*|src/gui/picture_editor/*) return 0 ;;
    gui/shell/overlay_draw.*) return 1 ;;
    gui/shell/*|gui/element_list/*|gui/dialogs/*|gui/picture_editor/*) return 0 ;;
  esac
  echo "$1" | grep -Eq "$ui_name"
}

status=0
fail() { echo "layering: $1"; status=1; }

for dir in src/lumoria2/project src/lumoria2/picture src/lumoria2/render src/lumoria2/output \
           src/splpath src/gui/camera_path src/gui/collage src/gui/automatic; do
  [ -d "$dir" ] || continue
  for file in $(find "$dir" -name '*.h' -o -name '*.cpp' | LC_ALL=C sort); do
    is_ui "$file" && continue
    grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | while IFS= read -r line; do
      header=$(echo "$line" | sed 's/.*include[[:space:]]*"\([^"]*\)".*/\1/')
      case "$header" in gui/*|lumoria2/*|splpath/*) ;; *) continue ;; esac
      if is_ui "$header"; then echo "$file:${line%%:*} includes the editor header $header"; fi
    done
  done
done > layering.out.$$ 2>&1 || true
while IFS= read -r line; do fail "$line"; done < layering.out.$$
rm -f layering.out.$$

if [ -d src ]; then
  hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(\.\./)*standin/' src || true)
  [ -z "$hits" ] || fail "the plug-in includes the stand-in:
$hits"
fi
if [ -d standin ]; then
  hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"((\.\./)*src/|lumoria2/|gui/|splpath/)' standin || true)
  [ -z "$hits" ] || fail "the stand-in includes the plug-in:
$hits"
fi

[ "$status" -eq 0 ] && echo "layers ok"
exit "$status"
