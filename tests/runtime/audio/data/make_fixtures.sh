#!/usr/bin/env bash
# Regenerates the Ogg Vorbis test fixtures from pure sines. Needs oggenc (Debian package vorbis-tools) and perl;
# the tests only read the committed .ogg files, so neither is needed to build or run them.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# sine RATE SECONDS CHANNELS FREQ_LEFT FREQ_RIGHT > raw 16-bit little-endian PCM, amplitude 0.5
sine() {
  perl -e '
    my ($rate, $secs, $ch, $fl, $fr) = @ARGV;
    my $n = int($rate * $secs + 0.5);
    binmode STDOUT;
    for my $i (0 .. $n - 1) {
      for my $c (0 .. $ch - 1) {
        my $f = $c == 0 ? $fl : $fr;
        print pack("s<", int(16384 * sin(2 * 3.14159265358979 * $f * $i / $rate)));
      }
    }' "$@"
}

sine 22050 0.5 1 440 440 > "$tmp/mono.raw"
oggenc -Q -r -B 16 -C 1 -R 22050 -q 2 --serial 1 -o sine_440_mono_22050.ogg "$tmp/mono.raw"
sine 44100 0.25 2 440 880 > "$tmp/stereo.raw"
oggenc -Q -r -B 16 -C 2 -R 44100 -q 2 --serial 2 -o sine_440_880_stereo_44100.ogg "$tmp/stereo.raw"
