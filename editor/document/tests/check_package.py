"""Checks landscape packages with Python's own zip reader and writer, independent of libzip."""
import os
import struct
import subprocess
import sys
import tempfile
import zipfile

TOOL = sys.argv[1]
CELLS = 500 * 500


def expect(condition, message):
    if not condition:
        print("FAILED:", message)
        sys.exit(1)


def check_written(folder):
    path = os.path.join(folder, "hills.lnd")
    subprocess.run([TOOL, "write", path], check=True)
    expect(sorted(os.listdir(folder)) == ["hills.lnd"], "only the package is left: %s" % os.listdir(folder))
    with zipfile.ZipFile(path) as archive:
        expect(archive.testzip() is None, "every member's CRC is right")
        infos = archive.infolist()
        expect([i.filename for i in infos] == ["hills.lnd", "hills.lnd_CONFIG_", "hills.lnd_XLIST_"],
               "bare member names in order: %s" % [i.filename for i in infos])
        expect(all(i.compress_type == zipfile.ZIP_DEFLATED for i in infos), "members are deflated")
        heights = archive.read("hills.lnd")
        config = archive.read("hills.lnd_CONFIG_")
        xlist = archive.read("hills.lnd_XLIST_")
    expect(len(heights) == CELLS * 7, "height map is 1,750,000 bytes")
    height, nx, ny, nz = struct.unpack_from("<Bhhh", heights, 7 * (250 + 500 * 7))
    expect((height, nx, ny, nz) == (128, -7071, 7071, 0), "cell (250, 7): %s" % ((height, nx, ny, nz),))
    expect(heights[7 * 499] == 255, "the highest column is 255")
    expect(config == b" 11 \r\n 22 \r\n 33 \r\n 128 \r\n 1 \r\n 2 \r\n 3 \r\n 12 \r\n 2.5 \r\n"
           b"n.bmp\r\ne.bmp\r\ns.bmp\r\nw.bmp\r\n", "settings member: %r" % config)
    expect(xlist == b" 2 \r\ntree.x\r\n 10.25 \r\n 10.25 \r\n 20.5 \r\n 1 \r\n"
           b"hut.x\r\n 499.5 \r\n 499.5 \r\n 1 \r\n .5 \r\n", "object list member: %r" % xlist)


def check_read(folder):
    path = os.path.join(folder, "made.lnd")
    cells = bytearray(CELLS * 7)
    struct.pack_into("<Bhhh", cells, 7 * (250 + 500 * 7), 200, -7071, 10000, 3)
    cells[0] = 255  # so the redraw after opening keeps the other heights as stored
    config = b"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n 12.4 \r\n3.5\r\n  n.bmp \r\ne\r\ns\r\nw\r\n"
    xlist = b"1\r\nrock.x\r\n 1.5 \r\n2\r\n 3E+00 \r\n .25\r\n"
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("made.lnd", bytes(cells))
        archive.writestr("made.lnd_CONFIG_", config)
        archive.writestr("made.lnd_XLIST_", xlist)
    before = open(path, "rb").read()
    out = subprocess.run([TOOL, "read", path], check=True, capture_output=True, text=True).stdout.splitlines()
    expect(open(path, "rb").read() == before, "the package is unchanged")
    expect(sorted(os.listdir(folder)) == ["made.lnd"], "nothing was extracted")
    expected = ["height 250 7 200", "normal 250 7 -0.7071 1.0000 0.0003", "fog 1 2 3", "water 4 5 6 7 12 4",
                "sky n.bmp", "objects 1", "object 1 rock.x 1.5 2 3 0.25"]
    expect(out == expected, "read back: %s" % out)


with tempfile.TemporaryDirectory() as written, tempfile.TemporaryDirectory() as made:
    check_written(written)
    check_read(made)
print("ok")
