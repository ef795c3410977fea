#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Scores the logos of `vantrel-cli convert` and of ImageMagick on the same sample pictures.

For each picture the converter makes its default-size logo with each dither; ImageMagick makes
a logo of the same size with Floyd-Steinberg and without dithering (-remap onto the four greys),
and keeps the better of the two. A logo's score is the SSIM between it and the picture's own
area-average downscale to that size, both first blurred by a Gaussian of sigma 1 pixel in linear
light (how a dither pattern looks from a little way off) and then encoded as sRGB, the scale that
SSIM's constants are meant for. Transparent parts are laid on white in the picture's encoded
values, as viewers show them. Pictures come from Debian's python3-skimage, and a few are made
from them or drawn here: progressive JPEGs, a grey picture with alpha, line art with a soft
shadow.

usage: quality.py --tool PATH [--pictures DIR]
"""
import argparse
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image
from scipy.ndimage import gaussian_filter
from skimage.metrics import structural_similarity
import skimage.data

# Photos first, then line art, text and graphics (horse and logo have transparency).
PICTURES = [
    "astronaut.png", "camera.png", "chelsea.png", "coffee.png", "coins.png", "moon.png",
    "motorcycle_left.png", "rocket.jpg", "hubble_deep_field.jpg", "retina.jpg", "brick.png",
    "grass.png", "clock_motion.png",
    "horse.png", "logo.png", "bw_text.png", "page.png", "text.png", "phantom.png", "color.png",
]
METHODS = ["auto", "floyd-steinberg", "atkinson", "ordered", "none"]
GREYS = {0, 128, 192, 255}


def srgb_to_linear(v):
    return np.where(v <= 0.04045, v / 12.92, ((v + 0.055) / 1.055) ** 2.4)


def linear_to_srgb(v):
    v = np.clip(v, 0.0, 1.0)
    return np.where(v <= 0.0031308, v * 12.92, 1.055 * v ** (1 / 2.4) - 0.055)


def picture_light(path):
    """The picture's Rec. 709 luminance in linear light, laid on white as viewers do it: in its
    8-bit encoded values."""
    rgba = np.asarray(Image.open(path).convert("RGBA"), dtype=np.float64)
    alpha = rgba[..., 3:] / 255.0
    seen = np.floor(rgba[..., :3] * alpha + 255.0 * (1.0 - alpha) + 0.5) / 255.0
    return srgb_to_linear(seen) @ np.array([0.2126, 0.7152, 0.0722])


def made_pictures(samples, work):
    """Pictures made here: (name, path) of each."""
    made = []
    for name, size in (("astronaut.png", (1920, 1080)), ("chelsea.png", None)):
        source = os.path.join(samples, name)
        if os.path.exists(source):
            picture = Image.open(source).convert("RGB")
            if size:
                picture = picture.resize(size, Image.LANCZOS)
            path = os.path.join(work, "progressive-" + name.replace(".png", ".jpg"))
            picture.save(path, quality=90, progressive=True)
            made.append((os.path.basename(path), path))
    camera = os.path.join(samples, "camera.png")
    if os.path.exists(camera):
        grey = np.asarray(Image.open(camera).convert("L"))
        h, w = grey.shape
        y, x = np.mgrid[0:h, 0:w]
        alpha = np.clip(1.6 - np.hypot(x - w / 2, y - h / 2) / (w / 2), 0, 1) * 255
        path = os.path.join(work, "grey-alpha.png")
        Image.fromarray(np.dstack([grey, alpha.astype(np.uint8)]), "LA").save(path)
        made.append(("grey-alpha.png", path))
    # Flat-colour shapes with a long soft shadow, as icons and banners are drawn.
    h, w = 360, 480
    y, x = np.mgrid[0:h, 0:w]
    shape = ((x - 170) ** 2 + (y - 150) ** 2 < 90 ** 2) | ((abs(x - 330) < 70) & (abs(y - 200) < 110))
    shadow = np.zeros((h, w))
    for step in range(1, 120):
        shifted = np.zeros((h, w), dtype=bool)
        shifted[step:, step:] = shape[:-step, :-step]
        shadow = np.maximum(shadow, shifted * (1 - step / 120))
    shadow = gaussian_filter(shadow, 3) * (~shape)
    rgb = np.full((h, w, 3), (240.0, 200.0, 60.0))
    rgb *= (1 - 0.45 * shadow)[..., None]
    rgb[shape] = np.where(x[shape][:, None] < 250, (30, 90, 200), (200, 40, 60))
    path = os.path.join(work, "line-art-shadow.png")
    Image.fromarray(np.clip(rgb, 0, 255).astype(np.uint8), "RGB").save(path)
    made.append(("line-art-shadow.png", path))
    return made


def area_matrix(source, target):
    """Row i averages source pixels over [i, i + 1) * source / target, partial pixels in part."""
    step = source / target
    m = np.zeros((target, source))
    for i in range(target):
        a, b = i * step, (i + 1) * step
        for j in range(int(a), min(source, int(np.ceil(b)))):
            m[i, j] = min(b, j + 1) - max(a, j)
        m[i] /= m[i].sum()
    return m


def logo_light(path):
    grey = np.asarray(Image.open(path).convert("L"))
    stray = set(np.unique(grey)) - GREYS
    if stray:
        sys.exit(f"{path} holds colours outside the four greys: {sorted(stray)}")
    return srgb_to_linear(grey / 255.0)


def score(logo, reference):
    seen = [linear_to_srgb(gaussian_filter(x, 1.0, mode="nearest")) for x in (logo, reference)]
    return structural_similarity(seen[0], seen[1], data_range=1.0, gaussian_weights=True,
                                 sigma=1.5, use_sample_covariance=False)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True, help="vantrel-cli")
    parser.add_argument("--pictures", default=os.path.dirname(skimage.data.__file__))
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as work:
        palette = os.path.join(work, "palette.png")
        subprocess.run(["convert", "xc:#000000", "xc:#808080", "xc:#C0C0C0", "xc:#FFFFFF",
                        "+append", palette], check=True)
        header = f"{'picture':22} {'size':>6} {'IM fs':>6} {'IM no':>6} {'IM':>6} | " + \
            " ".join(f"{m[:6]:>6}" for m in METHODS) + " | default"
        print(header)
        print("-" * len(header))
        rows = []
        pictures = [(name, os.path.join(args.pictures, name)) for name in PICTURES]
        for name, source in pictures + made_pictures(args.pictures, work):
            if not os.path.exists(source):
                print(f"{name:22} missing, skipped")
                continue
            out = os.path.join(work, "default.bmp")
            subprocess.run([args.tool, "convert", source, out], check=True)
            default = logo_light(out)
            h, w = default.shape
            light = picture_light(source)
            reference = area_matrix(light.shape[0], h) @ light @ area_matrix(light.shape[1], w).T
            ours = []
            for method in METHODS:
                out = os.path.join(work, method + ".bmp")
                subprocess.run([args.tool, "convert", source, out, "--dither", method], check=True)
                ours.append(score(logo_light(out), reference))
            theirs = []
            for dither in ("FloydSteinberg", "None"):
                out = os.path.join(work, "magick-" + dither + ".png")
                subprocess.run(["convert", source, "-background", "white", "-alpha", "remove",
                                "-alpha", "off", "-colorspace", "Gray", "-resize", f"{w}x{h}!",
                                "-dither", dither, "-remap", palette, out], check=True)
                theirs.append(score(logo_light(out), reference))
            best = max(theirs)
            mine = score(default, reference)
            rows.append((theirs, best, ours, mine))
            print(f"{name:22} {w:>2}x{h:<3} {theirs[0]:6.3f} {theirs[1]:6.3f} {best:6.3f} | " +
                  " ".join(f"{s:6.3f}" for s in ours) + f" | {mine:6.3f}" +
                  ("" if mine >= best else "  < IM"))
        if not rows:
            sys.exit("no sample pictures found")
        mean = lambda values: sum(values) / len(values)
        print("-" * len(header))
        print(f"{'mean':22} {'':6} {mean([r[0][0] for r in rows]):6.3f} "
              f"{mean([r[0][1] for r in rows]):6.3f} {mean([r[1] for r in rows]):6.3f} | " +
              " ".join(f"{mean([r[2][i] for r in rows]):6.3f}" for i in range(len(METHODS))) +
              f" | {mean([r[3] for r in rows]):6.3f}")
        wins = sum(r[3] >= r[1] for r in rows)
        print(f"default >= ImageMagick's better score on {wins} of {len(rows)} pictures")


if __name__ == "__main__":
    main()
