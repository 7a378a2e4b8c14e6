"""The desktop scenario's media, made by ffmpeg, and what can be read back from them.

Every clip frame carries its number twice: as text for a person, and as a code strip across the picture's
middle fifth for the checks: 16 equal blocks, light (1) or mid grey (0): a light start block, two bits of the
clip's number, twelve bits of the frame number (highest first) and a grey end block. Letterboxing and the
monitor's own black never look like a block, so the strip is found between the first and last non-black pixel
of its rows.

Every clip's sound is one tone whose pitch steps every 5 frames (0.2 s): 500, 600 ... 1400 Hz, then again, its
phase running on without a jump. The pitch tells the source position modulo 2 s, a pitch change where it lies
to a few milliseconds. The music is a quiet low hum (110 Hz) that these pitches never take for a tone.
"""
import math
import os
import shutil
import subprocess

FPS = 25
GROUP_SECONDS = 0.2
TONES = [500 + 100 * g for g in range(10)]
CYCLE_SECONDS = GROUP_SECONDS * len(TONES)
CLIP_SECONDS = 8
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# name: (file, clip number, width, height, background, codec options)
CLIPS = {
    "hd": ("hd1080.mp4", 1, 1920, 1080, "0x3050a0",
           ["-c:v", "libx264", "-preset", "veryfast", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "160k"]),
    "sd": ("sd576i.mpg", 2, 720, 576, "0x288c3c",
           ["-c:v", "mpeg2video", "-b:v", "6M", "-flags", "+ildct+ilme", "-top", "1", "-g", "12",
            "-aspect", "4:3", "-c:a", "mp2", "-b:a", "224k", "-f", "vob"]),
}
PHOTO = "photo.jpg"
PHOTO_COLOUR = (220, 120, 30)
MUSIC = "music.mp3"
MUSIC_HZ = 110
CLIP_COLOURS = {"hd": (48, 80, 160), "sd": (40, 140, 60)}
# The simulated camcorder's tape: PAL DV whose pictures are clip 3's, in two scenes that a jump of the
# recording date and time parts (the second was filmed the next afternoon): (recording time, seconds).
TAPE = "tape.dv"
TAPE_CLIP = 3
TAPE_COLOUR = (112, 48, 144)
TAPE_SCENES = (("2026-06-01T10:00:00Z", 3), ("2026-06-02T15:30:00Z", 3))
TAPE_FRAMES = FPS * sum(s for _, s in TAPE_SCENES)


def _ffmpeg(args):
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"] + args, check=True)


def _part(path):
    """Where a file is made before it takes its name (a half-made file never looks done)."""
    return os.path.join(os.path.dirname(path), "part-" + os.path.basename(path))


def _code_source(clip_number, seconds=CLIP_SECONDS, first_frame=0):
    bit = ("if(eq(X,0),1,if(eq(X,15),0,if(lt(X,3),mod(floor({id}/pow(2,2-X)),2),mod(floor((N+{first})/pow(2,14-X)),2))))"
           .format(id=clip_number, first=first_frame))
    return "color=c=black:s=16x1:r={fps}:d={d},format=gray,geq=lum='100+135*{bit}'".format(
        fps=FPS, d=seconds, bit=bit.replace(",", "\\,"))


def _tone_source(seconds, first_second=0):
    t = "(t+{})".format(first_second)
    f = "(500+100*mod(floor({t}/{g}),10))".format(t=t, g=GROUP_SECONDS)
    s = "0.4*sin(2*PI*{f}*({t}-{g}*floor({t}/{g})))".format(f=f, t=t, g=GROUP_SECONDS)
    return "aevalsrc='{s}|{s}':s=48000:d={d}".format(s=s, d=seconds).replace(",", "\\,")


def _clip_graph(label, w, h, first_frame=0):
    """The filter graph that lays the code strip ([1:v]) and the frame number over the ground ([0:v])."""
    band = h // 5
    return ("[1:v]scale={w}:{band}:flags=neighbor,format=yuv420p[c];[0:v][c]overlay=0:{y},"
            "drawtext=fontfile={font}:text='{label} %{{frame_num}}':start_number={first}:fontsize={size}:"
            "fontcolor=white:x=(w-tw)/2:y={ty},format=yuv420p[v]").format(
                w=w, band=band, y=(h - band) // 2, font=FONT, label=label, first=first_frame, size=h // 8, ty=h // 9)


def make(folder):
    """Makes the clips, the photo and the music in folder (once); answers their paths by name."""
    os.makedirs(folder, exist_ok=True)
    paths = {}
    for name, (file, number, w, h, colour, codec) in CLIPS.items():
        path = os.path.join(folder, file)
        paths[name] = path
        if os.path.exists(path):
            continue
        graph = _clip_graph(name.upper(), w, h)
        _ffmpeg(["-f", "lavfi", "-i", "color=c={}:s={}x{}:r={}:d={}".format(colour, w, h, FPS, CLIP_SECONDS),
                 "-f", "lavfi", "-i", _code_source(number),
                 "-f", "lavfi", "-i", _tone_source(CLIP_SECONDS),
                 "-filter_complex", graph, "-map", "[v]", "-map", "2:a"] + codec + ["-shortest", _part(path)])
        os.rename(_part(path), path)
    photo = os.path.join(folder, PHOTO)
    paths["photo"] = photo
    if not os.path.exists(photo):
        _ffmpeg(["-f", "lavfi", "-i", "color=c=0x{:02x}{:02x}{:02x}:s=1024x768".format(*PHOTO_COLOUR),
                 "-vf", "drawtext=fontfile={}:text='PHOTO':fontsize=120:fontcolor=white:x=(w-tw)/2:y=(h-th)/2"
                 .format(FONT), "-frames:v", "1", "-q:v", "2", _part(photo)])
        os.rename(_part(photo), photo)
    music = os.path.join(folder, MUSIC)
    paths["music"] = music
    if not os.path.exists(music):
        _ffmpeg(["-f", "lavfi", "-i", "sine=frequency={}:sample_rate=48000:duration=12".format(MUSIC_HZ),
                 "-af", "volume=0.25", "-ac", "2", "-c:a", "libmp3lame", "-b:a", "128k", _part(music)])
        os.rename(_part(music), music)
    return paths


# ---------------------------------------------------------------- reading pictures

def read_ppm(path):
    """(width, height, bytes RGB) of a binary PPM."""
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    i = 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            while data[i:i + 1] not in (b"\n", b""):
                i += 1
            continue
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(path + ": not an 8-bit binary PPM")
    w, h = int(fields[1]), int(fields[2])
    pixels = data[i + 1:i + 1 + 3 * w * h]
    return w, h, pixels


def decode_strip(w, h, pixels):
    """(clip number, frame number) of a picture whose middle rows hold the code strip, or None."""
    best = None
    for row in (h // 2 - 2, h // 2, h // 2 + 2):
        if row < 0 or row >= h:
            continue
        line = pixels[3 * w * row:3 * w * (row + 1)]
        grey = [(line[3 * x] + line[3 * x + 1] + line[3 * x + 2]) // 3 for x in range(w)]
        lit = [x for x in range(w) if grey[x] > 50]
        if len(lit) < 32:
            continue
        left, right = lit[0], lit[-1] + 1
        block = (right - left) / 16.0
        bits = []
        for b in range(16):
            x0 = int(left + (b + 0.3) * block)
            x1 = max(x0 + 1, int(left + (b + 0.7) * block))
            v = sum(grey[x0:x1]) / (x1 - x0)
            if v < 50:
                bits = None
                break
            bits.append(1 if v > 168 else 0)
        if not bits or bits[0] != 1 or bits[15] != 0:
            continue
        clip = bits[1] * 2 + bits[2]
        frame = 0
        for b in bits[3:15]:
            frame = frame * 2 + b
        if clip == 0:
            continue
        if best is None:
            best = (clip, frame)
        elif best == (clip, frame):
            return best
    return best


def file_codes(path, width=720, height=576):
    """The (clip number, frame number) of every picture of a video file (None where a picture shows none):
    only the rows around the code strip are decoded."""
    rows = 8
    out = subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-i", path, "-an", "-vf",
                          "scale={}:{},crop={}:{}:0:{}".format(width, height, width, rows, height // 2 - rows // 2),
                          "-f", "rawvideo", "-pix_fmt", "rgb24", "-"], check=True, stdout=subprocess.PIPE).stdout
    size = 3 * width * rows
    return [decode_strip(width, rows, out[i:i + size]) for i in range(0, len(out) - size + 1, size)]


def colour_columns(w, h, pixels, colour, tolerance=28, min_count=3, max_gap=3):
    """The runs of columns [x0, x1) in which at least min_count pixels are within tolerance of colour (gaps
    up to max_gap columns joined), with their rows' extent: a list of (x0, x1, y0, y1)."""
    r0, g0, b0 = colour
    counts = [0] * w
    top = [h] * w
    bottom = [-1] * w
    for y in range(h):
        row = pixels[3 * w * y:3 * w * (y + 1)]
        for x in range(w):
            if (abs(row[3 * x] - r0) <= tolerance and abs(row[3 * x + 1] - g0) <= tolerance
                    and abs(row[3 * x + 2] - b0) <= tolerance):
                counts[x] += 1
                top[x] = min(top[x], y)
                bottom[x] = y
    runs = []
    x = 0
    while x < w:
        if counts[x] >= min_count:
            x0 = x
            while x < w and counts[x] >= min_count:
                x += 1
            runs.append([x0, x])
        else:
            x += 1
    # Thin lines drawn over a picture (a time grid) do not cut it.
    merged = []
    for r in runs:
        if merged and r[0] - merged[-1][1] <= max_gap:
            merged[-1][1] = r[1]
        else:
            merged.append(r)
    return [(x0, x1, min(top[x0:x1]), max(b for b in bottom[x0:x1]) + 1) for x0, x1 in merged]


def difference(a, b):
    """The share of pixels (0..1) that differ clearly between two pictures of the same size."""
    wa, ha, pa = a
    wb, hb, pb = b
    if (wa, ha) != (wb, hb):
        return 1.0
    differ = 0
    step = 3 * 4  # every fourth pixel is enough
    for i in range(0, len(pa) - 2, step):
        if abs(pa[i] - pb[i]) + abs(pa[i + 1] - pb[i + 1]) + abs(pa[i + 2] - pb[i + 2]) > 60:
            differ += 1
    return differ / max(1, len(pa) // step)


# ---------------------------------------------------------------- reading sound

def read_s16(path, channels, start_byte=0):
    """The first channel of a raw 16-bit little-endian file, as floats -1..1."""
    import array
    with open(path, "rb") as f:
        f.seek(start_byte)
        raw = f.read()
    raw = raw[:len(raw) - len(raw) % (2 * channels)]
    samples = array.array("h")
    samples.frombytes(raw)
    if os.sys.byteorder != "little":
        samples.byteswap()
    return [s / 32768.0 for s in samples[0::channels]]


class ToneReader:
    """Which of the tones sounds, window by window, and where the pitch changes."""

    def __init__(self, samples, rate, window_ms=20, hop_ms=5):
        import operator
        self.rate = rate
        self.hop = int(rate * hop_ms / 1000)
        n = int(rate * window_ms / 1000)
        self.window = n
        tables = []
        for f in TONES:
            w = 2 * math.pi * f / rate
            tables.append(([math.cos(w * i) for i in range(n)], [math.sin(w * i) for i in range(n)]))
        self.labels = []  # per hop: (tone index or None, level)
        mul = operator.mul
        for start in range(0, max(0, len(samples) - n), self.hop):
            chunk = samples[start:start + n]
            best, best_power, total = None, 0.0, 0.0
            for index, (c, s) in enumerate(tables):
                re = sum(map(mul, chunk, c))
                im = sum(map(mul, chunk, s))
                power = (re * re + im * im) * 4 / (n * n)
                total += power
                if power > best_power:
                    best, best_power = index, power
            amplitude = math.sqrt(best_power)
            # A clean tone: loud enough, and most of the energy in one pitch.
            clean = amplitude > 0.05 and best_power > 0.6 * total
            self.labels.append((best if clean else None, amplitude))

    def centre(self, i):
        """The sample at the middle of window i."""
        return i * self.hop + self.window // 2

    def silent_spans(self, first, last, min_ms=30):
        """Spans (start s, end s) between the windows first..last without a clean tone, at least min_ms long."""
        spans = []
        i = first
        while i <= last:
            if self.labels[i][0] is None:
                j = i
                while j <= last and self.labels[j][0] is None:
                    j += 1
                length = (j - i) * self.hop / self.rate
                if length * 1000 >= min_ms:
                    spans.append((self.centre(i) / self.rate, self.centre(j - 1) / self.rate))
                i = j
            else:
                i += 1
        return spans

    def source_seconds(self, sample):
        """The source position modulo one tone cycle that sounds at sample, from the pitch change before it
        or after it (None where no clean tone with a neighbouring change is found)."""
        labels = self.labels
        if not labels:
            return None
        i = min(len(labels) - 1, max(0, (sample - self.window // 2) // self.hop))
        tone = labels[i][0]
        if tone is None:
            return None
        limit = int(GROUP_SECONDS * 1.5 * self.rate / self.hop)
        straddle = self.window // self.hop + 1  # windows that hear both pitches
        j = i
        while j > 0 and i - j < limit and labels[j - 1][0] == tone:
            j -= 1
        k = j
        while k > 0 and j - k <= straddle and labels[k - 1][0] is None:
            k -= 1
        if k > 0 and j - k <= straddle and labels[k - 1][0] == (tone - 1) % len(TONES):
            change = (self.centre(k - 1) + self.centre(j)) / 2
            return tone * GROUP_SECONDS + (sample - change) / self.rate
        j = i
        while j + 1 < len(labels) and j - i < limit and labels[j + 1][0] == tone:
            j += 1
        k = j
        while k + 1 < len(labels) and k - j <= straddle and labels[k + 1][0] is None:
            k += 1
        if k + 1 < len(labels) and k - j <= straddle and labels[k + 1][0] == (tone + 1) % len(TONES):
            change = (self.centre(j) + self.centre(k + 1)) / 2
            return (tone + 1) * GROUP_SECONDS - (change - sample) / self.rate
        return None


def tone_level(samples, rate, frequency, start=0.0, end=None, window=0.1):
    """The amplitude (0..1) of one frequency in samples[start s:end s]: the median over windows of `window`
    seconds (whole periods of the frequency, so that the clips' tones fall away), or None when no window fits."""
    n = int(round(window * frequency)) * rate // frequency
    first = int(start * rate)
    last = len(samples) if end is None else min(len(samples), int(end * rate))
    c = [math.cos(2 * math.pi * frequency * i / rate) for i in range(n)]
    s = [math.sin(2 * math.pi * frequency * i / rate) for i in range(n)]
    import operator
    levels = []
    for at in range(first, last - n + 1, n):
        chunk = samples[at:at + n]
        re = sum(map(operator.mul, chunk, c))
        im = sum(map(operator.mul, chunk, s))
        levels.append(2 * math.sqrt(re * re + im * im) / n)
    if not levels:
        return None
    levels.sort()
    return levels[len(levels) // 2]


def cyclic_difference(a, b, cycle=CYCLE_SECONDS):
    """a - b folded into (-cycle/2, cycle/2]."""
    d = (a - b) % cycle
    return d - cycle if d > cycle / 2 else d


def make_devices(folder):
    """A simulated TV card with its sound for the capture step: pictures and a tone that the program's
    simulated devices play in a loop; a simulated DV camcorder with its tape for the DV step; and a simulated
    sound card for the recording step (the folder goes to the program as JX_DEVICE_SIMULATION)."""
    os.makedirs(folder, exist_ok=True)
    card = os.path.join(folder, "card.yuv")
    if not os.path.exists(card):
        _ffmpeg(["-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-frames:v", "25", "-f", "rawvideo",
                 "-pix_fmt", "yuyv422", _part(card)])
        os.replace(_part(card), card)
    tone = os.path.join(folder, "sine.raw")
    if not os.path.exists(tone):
        _ffmpeg(["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1", "-ac", "2", "-f", "s16le",
                 "-acodec", "pcm_s16le", _part(tone)])
        os.replace(_part(tone), tone)
    with open(os.path.join(folder, "card.ini"), "w") as f:
        f.write("[Device]\nCategory=video\nFriendlyName=Simulated TV Card\nBus=pci\nMedia=video/yuy2\n"
                "Width=720\nHeight=576\nFrameRate=25\nLoop=1\nSource=card.yuv\nFormats=720x576@25/yuy2\n"
                "Standards=0x11\nStandard=0x10\nInputs=tuner,composite,svideo\nAudioInputs=tuner,line\n"
                "Channels=2-69\nChannelPlan=48250000+7000000\nChannel5=signal\n")
    # The sound card the recording step records from: a tone on both channels, 16-bit at 44.1 kHz.
    line = os.path.join(folder, "line.raw")
    if not os.path.exists(line):
        _ffmpeg(["-f", "lavfi", "-i", "sine=frequency=330:sample_rate=44100:duration=30", "-ac", "2", "-f", "s16le",
                 "-acodec", "pcm_s16le", _part(line)])
        os.replace(_part(line), line)
    # The DV camcorder with its tape: each scene made on its own with its recording time (the DV writer
    # stamps every frame with it), then the scenes one after the other, as a camcorder's tape holds them.
    tape = os.path.join(folder, TAPE)
    if not os.path.exists(tape):
        first = 0
        with open(_part(tape), "wb") as out:
            for number, (recorded, seconds) in enumerate(TAPE_SCENES):
                scene = os.path.join(folder, "part-scene{}.dv".format(number))
                _ffmpeg(["-f", "lavfi", "-i", "color=c=0x{:02x}{:02x}{:02x}:s=720x576:r={}:d={}".format(
                             *TAPE_COLOUR, FPS, seconds),
                         "-f", "lavfi", "-i", _code_source(TAPE_CLIP, seconds, first),
                         "-f", "lavfi", "-i", _tone_source(seconds, first / FPS),
                         "-filter_complex", _clip_graph("DV", 720, 576, first), "-map", "[v]", "-map", "2:a",
                         "-metadata", "creation_time=" + recorded, "-c:v", "dvvideo", "-pix_fmt", "yuv420p",
                         "-c:a", "pcm_s16le", "-ar", "48000", "-ac", "2", "-shortest", "-f", "dv", scene])
                with open(scene, "rb") as f:
                    shutil.copyfileobj(f, out)
                os.remove(scene)
                first += seconds * FPS
        os.replace(_part(tape), tape)
    with open(os.path.join(folder, "camcorder.ini"), "w") as f:
        f.write("[Device]\nCategory=video\nFriendlyName=Simulated DV Camcorder\nBus=firewire\nMedia=video/dvsd\n"
                "Tape=1\nSource={}\nFrameRate=25\n".format(TAPE))
    with open(os.path.join(folder, "line-in.ini"), "w") as f:
        f.write("[WaveIn]\nFriendlyName=Simulated Line In\nSource=line.raw\n")
    with open(os.path.join(folder, "sound.ini"), "w") as f:
        f.write("[Device]\nCategory=audio\nFriendlyName=Simulated TV Card Sound\nBus=pci\nMedia=audio/pcm\n"
                "FrameRate=25\nLoop=1\nSource=sine.raw\n")
    return folder
