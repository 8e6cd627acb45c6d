#!/usr/bin/env bash
# Writes paragraphs-2000.doc.gz: 2,000 paragraphs (a story every 20, a bold lead in each) as a
# Word 97 document written by LibreOffice Writer (Debian package libreoffice-writer-nogui).
# Run once by hand; the benchmark reads the committed result and never needs LibreOffice.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
{
  echo '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Bench</title></head><body>'
  for ((i = 0; i < 2000; i++)); do
    if ((i % 20 == 0)); then echo "<p>%%B[$((i / 20 + 1))] STORY</p>"; fi
    p="The council voted late last night on the plan for the river crossing, and "
    for ((k = 0; k < 5; k++)); do p+="the mayor said work would begin in the spring of next year. "; done
    echo "<p><b>Lead:</b> $p$i &#8220;quoted&#8221; caf&#233;</p>"
  done
  echo '</body></html>'
} >"$work/paragraphs-2000.html"
HOME="$work" soffice --headless --infilter="HTML (StarWriter)" --convert-to 'doc:MS Word 97' \
  --outdir "$work" "$work/paragraphs-2000.html" >/dev/null
gzip -9 -n -c "$work/paragraphs-2000.doc" >"$here/paragraphs-2000.doc.gz"
rm -rf "$work"
