#!/usr/bin/env bash
# Writes the bundled examples into examples/ as a user leaves them: the CAD assemblies and
# parts (ardel_exemple_cad), the CAM documents (ardel_exemple), then every entity recognised
# again from its faces and its toolpaths computed and stored by ardel itself: open, "Recalculer
# tout", save. Run after a build; the assemblies shipped are the ones written first, untouched
# by the session.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dist="${BUILD_DIR:-$root/build}/dist"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cad" "$work/session"
"$dist/bin/ardel_exemple_cad" "$work/cad"
cp "$work/cad/"* "$work/session/"
"$dist/bin/ardel_exemple" "$work/session/exemple.Vek" "$work/session/exemple_tournage.Vek"
# One session per example: the animation that follows a recalculation stays open in its session.
for assemblage in exemple exemple_tournage; do
  printf 'open %s.SLDASM\ncall SnapInOper RecalculerTout 0\nexpect 0 erreur(s)\nsave\nclose\n' "$assemblage" \
    >"$work/session/$assemblage.txt"
  (cd "$work/session" && QT_QPA_PLATFORM=offscreen ARDEL_DIR_INSTALL="$dist" XDG_CONFIG_HOME="$work/config" \
    "$dist/bin/ardel" --session "$assemblage.txt" --log "$assemblage.log") || { cat "$work/session/$assemblage.log"; exit 1; }
done
cp "$work/cad/"* "$root/examples/"
cp "$work/session/exemple.Vek" "$work/session/exemple_tournage.Vek" "$root/examples/"
