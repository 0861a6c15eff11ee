#!/usr/bin/env bash
# ixochem-view on a real X server: started with a record, the screen taken
# with ImageMagick's import, and the structure's pixels (the control's
# default structure colour, #800000) counted in the widget's area.
#   view_x11.sh <ixochem-view> <file.sdf> <work dir>
set -euo pipefail
viewer=$1 data=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
cat >"$work/run.sh" <<INNER
#!/usr/bin/env bash
set -eu
"$viewer" "$data" --record 17 --ready-file "$work/area" --quit &
pid=\$!
for _ in \$(seq 1 600); do [ -s "$work/area" ] && break; sleep 0.1; done
[ -s "$work/area" ] || { echo "the viewer did not show the record"; kill \$pid; exit 1; }
import -window root "$work/screen.png"
wait \$pid
INNER
chmod +x "$work/run.sh"
xvfb-run -a -s "-screen 0 1280x800x24" "$work/run.sh"
read -r x y w h <"$work/area"
echo "structure area: ${w}x${h}+${x}+${y}"
convert "$work/screen.png" -crop "${w}x${h}+${x}+${y}" +repage "$work/structure.png"
count=$(convert "$work/structure.png" -format %c histogram:info:- | awk 'tolower($0) ~ /#800000/ {n += $1} END {print n + 0}')
outside=$(convert "$work/screen.png" -fill white -draw "rectangle $x,$y $((x + w - 1)),$((y + h - 1))" \
  -format %c histogram:info:- | awk 'tolower($0) ~ /#800000/ {n += $1} END {print n + 0}')
echo "structure pixels: $count inside, $outside outside the widget"
[ "$count" -gt 200 ] || { echo "no structure on the screen"; exit 1; }
[ "$outside" -lt 50 ] || { echo "structure pixels outside the widget"; exit 1; }
