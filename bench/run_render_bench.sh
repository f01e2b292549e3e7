#!/usr/bin/env bash
# Renderer figures side by side, on the headless GL (Mesa llvmpipe) at 1024 × 768:
#   1. our renderer (atlas pages on, and off) against SDL_Renderer (GLES2, batching on) drawing
#      the same N blended sprites of 8 pictures, 32 × 32 and mixed sizes; SDL with its default
#      nearest filtering (the ratio), and with linear filtering for reference;
#   2. a full-screen premultiplied blit against raw GL drawing the same quad (Mpix/s);
#   3. saving a 1024 × 768 render target as PNG: game-thread stall, worker encode, file size,
#      against libpng's default level and stb_image_write on the same picture.
# Each set runs once with LP_NUM_THREADS=2 and once on all cores. The engines of one row run
# alternately, RUNS times each (default 5); the figures are the medians of those runs.
#
#   bench/run_render_bench.sh [BUILD_DIR]      (default: build)
set -euo pipefail
build=${1:-build}
runs=${RUNS:-5}
frames=${FRAMES:-40}
sprites_bench=$build/bench/render_sprites_bench
fill_bench=$build/bench/render_fill_bench
save_bench=$build/bench/render_save_bench
for b in "$sprites_bench" "$fill_bench" "$save_bench"; do
  [[ -x $b ]] || { echo "missing $b: build it with ninja -C $build $(basename "$b")" >&2; exit 1; }
done

# median of the numbers on stdin
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "nan" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print (b > 0 ? a / b : "nan") }'; }
# value of key=... in a result line
field() { sed -n "s/.*\b$1=\([^ ]*\).*/\1/p"; }

threads_settings=(2 all)
for threads in "${threads_settings[@]}"; do
  if [[ $threads == all ]]; then unset LP_NUM_THREADS; label="all cores ($(nproc))"; else export LP_NUM_THREADS=$threads; label="LP_NUM_THREADS=$threads"; fi
  echo "== $label"
  echo
  echo "| sprites | sizes | ours ms | draws | binds | ours, no atlas ms | draws | SDL ms | SDL linear ms | SDL draws | ours / SDL | no atlas / SDL |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
  for sizes in 32 mixed; do
    for n in 100 1000 10000; do
      tmp=$(mktemp -d)
      for ((r = 0; r < runs; r++)); do
        "$sprites_bench" --engine ours --atlas on --sprites "$n" --sizes "$sizes" --frames "$frames" >>"$tmp/on" 2>/dev/null
        "$sprites_bench" --engine sdl --sprites "$n" --sizes "$sizes" --frames "$frames" >>"$tmp/sdl" 2>/dev/null
        "$sprites_bench" --engine ours --atlas off --sprites "$n" --sizes "$sizes" --frames "$frames" >>"$tmp/off" 2>/dev/null
        "$sprites_bench" --engine sdl --sdl-filter linear --sprites "$n" --sizes "$sizes" --frames "$frames" >>"$tmp/sdllin" 2>/dev/null
      done
      on=$(field frame_ms <"$tmp/on" | median); off=$(field frame_ms <"$tmp/off" | median); sdl=$(field frame_ms <"$tmp/sdl" | median)
      sdllin=$(field frame_ms <"$tmp/sdllin" | median)
      printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %.2f | %.2f |\n" "$n" "$sizes" "$on" \
        "$(field draws <"$tmp/on" | tail -1)" "$(field binds <"$tmp/on" | tail -1)" "$off" "$(field draws <"$tmp/off" | tail -1)" \
        "$sdl" "$sdllin" "$(field draws <"$tmp/sdl" | tail -1)" "$(ratio "$on" "$sdl")" "$(ratio "$off" "$sdl")"
      rm -rf "$tmp"
    done
  done
  echo
  tmp=$(mktemp)
  for ((r = 0; r < runs; r++)); do "$fill_bench" --layers 20 --frames 30 >>"$tmp" 2>/dev/null; done
  echo "full-screen blit, 20 layers: ours $(field ours_mpix_s <"$tmp" | median) Mpix/s, faded $(field faded_mpix_s <"$tmp" | median) Mpix/s," \
       "raw GL $(field raw_mpix_s <"$tmp" | median) Mpix/s; ratio $(field ratio <"$tmp" | median), faded $(field faded_ratio <"$tmp" | median)"
  rm -f "$tmp"
  tmp=$(mktemp)
  for ((r = 0; r < runs; r++)); do "$save_bench" --saves 15 >>"$tmp" 2>/dev/null; done
  echo "PNG save 1024 x 768: stall $(grep '^save' "$tmp" | field stall_ms | median) ms (first save $(grep '^save' "$tmp" | field first_stall_ms | median) ms)," \
       "worker encode $(grep '^save' "$tmp" | field encode_ms | median) ms + write $(grep '^save' "$tmp" | field write_ms | median) ms," \
       "$(grep '^save' "$tmp" | field bytes | tail -1) bytes"
  echo "  libpng default: $(grep '^libpng' "$tmp" | field encode_ms | median) ms, $(grep '^libpng' "$tmp" | field bytes | tail -1) bytes"
  if grep -q '^stb' "$tmp"; then
    echo "  stb_image_write: $(grep '^stb' "$tmp" | field encode_ms | median) ms, $(grep '^stb' "$tmp" | field bytes | tail -1) bytes;" \
         "ours / stb time $(grep '^stb' "$tmp" | field ratio_ours_to_stb | median)"
  fi
  rm -f "$tmp"
  echo
done
