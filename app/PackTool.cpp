// gluesort-pack FOLDER ARCHIVE: packs the asset store folder into the archive the program and the
// web build read (--assets ARCHIVE).
#include "app/PackWriter.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gluesort-pack STORE_FOLDER ARCHIVE\n");
        return 2;
    }
    const PackResult r = PackAssets(argv[1], argv[2]);
    if (!r.Ok) {
        std::fprintf(stderr, "gluesort-pack: %s\n", r.Error.c_str());
        return 1;
    }
    std::printf("%s: %zu files, %llu bytes%s\n", argv[2], r.Files, static_cast<unsigned long long>(r.Bytes),
                r.Written ? "" : " (unchanged)");
    return 0;
}
