#!/usr/bin/env python3
"""Draws the opened treasure boxes, resources/Pic/Box/<n>-Open.svg, from the closed ones: the
lid lifted and tipped back, the box's inside dark under a glow, body, bands and lock as they
are. Run it again after changing a closed box."""
import pathlib
import re

BOXES = pathlib.Path(__file__).resolve().parent.parent / "resources" / "Pic" / "Box"
LID = 'M36 124 V98 C36 62 72 48 128 48 C184 48 220 62 220 98 V124 Z'


def opened(svg: str) -> str:
    body_fill = re.search(r'<rect x="36" y="124"[^>]*fill="([^"]+)"', svg).group(1)
    band_fill = re.search(r'<rect x="66" y="52"[^>]*fill="([^"]+)"', svg).group(1)
    lock_fill = re.search(r'<rect x="108" y="104"[^>]*fill="([^"]+)"', svg).group(1)
    sparkles = "\n".join(re.findall(r'  <polygon [^>]*/>', svg))
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <g transform="translate(0 18)">
  <g transform="translate(0 -26) rotate(-8 36 124)">
    <path d="{LID}" fill="{body_fill}" stroke="#1e1a2e" stroke-width="8" stroke-linejoin="round"/>
    <rect x="66" y="56" width="18" height="66" fill="{band_fill}"/>
    <rect x="172" y="56" width="18" height="66" fill="{band_fill}"/>
  </g>
  <polygon points="70,128 40,40 100,96 128,20 156,96 216,40 186,128" fill="#fff3b0" fill-opacity="0.55"/>
  <ellipse cx="128" cy="128" rx="90" ry="18" fill="#1e1a2e"/>
  <ellipse cx="128" cy="126" rx="70" ry="10" fill="#ffe27a"/>
  <rect x="36" y="128" width="184" height="96" rx="12" fill="{body_fill}" stroke="#1e1a2e" stroke-width="8"/>
  <rect x="66" y="132" width="18" height="88" fill="{band_fill}"/>
  <rect x="172" y="132" width="18" height="88" fill="{band_fill}"/>
  <rect x="108" y="132" width="40" height="30" rx="8" fill="{lock_fill}" stroke="#1e1a2e" stroke-width="6"/>
  </g>
{sparkles}
</svg>
'''


for closed in sorted(BOXES.glob("[1-9].svg")):
    (BOXES / f"{closed.stem}-Open.svg").write_text(opened(closed.read_text()))
