#!/bin/sh
# The video to watch, measured over a whole capture: the capture's wall time
# (and its multiple of real time), the picture's Mbit/s and its luma SSIM
# against the frame-exact archive.
#
#   bench/video_quality.sh CAPTURE DATA_DIR OUT_DIR [capture options...]
#
# CAPTURE is build/tools/capture/permafrost-capture; DATA_DIR holds the
# show's data; OUT_DIR receives lossless.mkv (made once, kept for later runs),
# video.mp4 and ssim.txt (one line per frame). Further options go to the
# capture of the video (e.g. --until 3000 for the first part, --scale WxH).
#
# The comparison: the archive's 2880 x 400 frames are scaled to the video's
# size by ffmpeg's nearest-neighbour scaler, which picks the same source
# pixel for every target pixel as the capture's own scaling (each target
# pixel's centre), and turned into 4:2:0 BT.601 studio-range YUV. Fed the
# capture's unencoded frames that reference gives a luma SSIM of 0.99999
# (ffmpeg's colour conversion rounds a few values the other way), so the
# figure measures the encoder alone.
set -eu

if [ $# -lt 3 ]; then
  echo "usage: $0 CAPTURE DATA_DIR OUT_DIR [capture options...]" >&2
  exit 64
fi
capture=$(realpath "$1")
data=$2
out=$(mkdir -p "$3" && realpath "$3")
shift 3

now() { date +%s.%N; }

echo "load: $(uptime)"
if [ ! -s "$out/lossless.mkv" ]; then
  start=$(now)
  (cd "$data" && "$capture" --lossless "$out/lossless.mkv" "$@")
  echo "lossless capture: $(echo "$(now) - $start" | bc) s"
fi

rm -f "$out/video.mp4"
start=$(now)
(cd "$data" && "$capture" --video "$out/video.mp4" "$@")
wall=$(echo "$(now) - $start" | bc)

probe() {
  ffprobe -v error -select_streams v:0 -show_entries "stream=$1" -of csv=p=0 "$out/video.mp4"
}
frames=$(probe nb_frames)
size=$(probe width,height | tr , x)
bits=$(probe bit_rate)
show=$(echo "scale=3; $frames * 1796 / 125875" | bc)

# An archive longer than the video (made without --until) is compared as far
# as the video goes.
# Frame n of one is paired with frame n of the other: both are given the
# same exact timestamps (the archive's are rounded to milliseconds).
same="settb=1/125875,setpts=N*1796,setsar=1"
ffmpeg -nostdin -v error -i "$out/video.mp4" -i "$out/lossless.mkv" -filter_complex \
  "[0:v]$same[d];[1:v]scale=${size%x*}:${size#*x}:flags=neighbor,format=yuv420p,$same[r];
   [d][r]ssim=shortest=1:stats_file=$out/ssim.txt" -f null -
# ssim.txt: "n:1 Y:0.99... U:... V:... All:... (...)"; the mean over frames.
ssim=$(awk '{ split($2, y, ":"); split($3, u, ":"); split($4, v, ":"); s += y[2]; su += u[2]
  sv += v[2]; n++ } END { printf "%.5f (chroma U %.5f, V %.5f)", s / n, su / n, sv / n }' "$out/ssim.txt")
worst=$(awk '{ split($2, y, ":"); if (n == 0 || y[2] < m) { m = y[2]; f = $1 } n++ }
  END { printf "%s at %s", m, f }' "$out/ssim.txt")

echo "frames: $frames at $size ($show s of show)"
echo "wall: $wall s, $(echo "scale=2; $show / $wall" | bc) x real time"
echo "video: $(echo "scale=2; $bits / 1000000" | bc) Mbit/s"
echo "luma SSIM: $ssim (worst frame $worst)"
echo "load: $(uptime)"
