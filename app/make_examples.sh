#!/usr/bin/env bash
# Writes the bundled examples into examples/ as a user leaves them: the CAD assemblies and
# parts (ardel_exemple_cad), the CAM documents (ardel_exemple), then every entity recognised
# again from its faces and its toolpaths computed and stored by ardel itself: open, "Recalculer
# tout", save. Run after a build; the assemblies shipped are the ones written first, untouched
# by the session. The test example_fresh_tests fails when the examples stored are not what this
# script would write: run it then, and commit examples/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dist="${BUILD_DIR:-$root/build}/dist"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cad" "$work/session"
"$dist/bin/ardel_exemple_cad" "$work/cad"
cp "$work/cad/"* "$work/session/"
"$dist/bin/ardel_exemple" "$work/session/exemple.Vek" "$work/session/exemple_tournage.Vek"
# Every entity recalculated and saved, the animation that follows each recalculation closed as a
# user closes it; the staleness test of the examples runs the same session.
cp "$root/app/recalcul_examples.txt" "$work/session/recalcul.txt"
(cd "$work/session" && QT_QPA_PLATFORM=offscreen ARDEL_DIR_INSTALL="$dist" XDG_CONFIG_HOME="$work/config" \
  "$dist/bin/ardel" --session recalcul.txt --log recalcul.log) || { cat "$work/session/recalcul.log"; exit 1; }
cp "$work/cad/"* "$root/examples/"
cp "$work/session/exemple.Vek" "$work/session/exemple_tournage.Vek" "$root/examples/"
