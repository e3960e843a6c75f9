#!/usr/bin/env bash
# Makes the development service's lesson recording: painted frames plus a
# tone, VP8/Vorbis in WebM, a key frame every second so seeks land exactly.
#   make-replay.sh <painter> <out.webm> [seconds] [fps]
set -euo pipefail
painter=$1 out=$2 seconds=${3:-30} fps=${4:-15}
tmp="$out.part"
"$painter" "$seconds" "$fps" | gst-launch-1.0 -q -e \
  fdsrc fd=0 blocksize=$((1280*720*3)) ! rawvideoparse format=rgb width=1280 height=720 framerate=$fps/1 \
  ! videoconvert ! vp8enc deadline=1 cpu-used=8 keyframe-max-dist=$fps ! queue ! webmmux name=mux \
  ! filesink location="$tmp" \
  audiotestsrc freq=440 volume=0.2 num-buffers=$((seconds*44100/1024)) samplesperbuffer=1024 \
  ! audioconvert ! vorbisenc ! queue ! mux.
mv "$tmp" "$out"
