#!/usr/bin/env bash
# Draws the sample seal, Stamp.bmp: a red ring round the supplier's name, as a 24-bit BMP
# (ImageMagick and fonts-nanum). The committed Stamp.bmp was made with it.
set -euo pipefail
out=${1:-Stamp.bmp}
font=$(fc-match -f '%{file}' 'NanumMyeongjo:bold')
convert -size 168x168 xc:white \
  -fill none -stroke 'rgb(220,20,30)' -strokewidth 10 -draw 'circle 84,84 84,8' \
  -stroke none -fill 'rgb(220,20,30)' -font "$font" -pointsize 46 -gravity center \
  -annotate +0-22 '상호' -annotate +0+28 '명인' \
  -type TrueColor BMP3:"$out"
