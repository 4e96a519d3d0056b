/* The thumbnail library's exports: a page of a project file drawn into a new
   raster. A plain C header, for programs that load QELExtract.so by name. */
#ifndef QEL_EXTRACT_H
#define QEL_EXTRACT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A raster the library made and the caller owns: 32-bit pixels, bytes blue,
   green, red and a fourth that drawing leaves as it is, rows top-down. */
typedef struct QELRaster QELRaster;

/* Draws page `page` (1-based position in page order, clamped) of the project
   at `path` into a new raster of width x height stored in `*raster`. The
   result is the page drawn, or 0 when the project could not be read (the
   raster and name are then left as they were). `lastPage` (may be null)
   receives the project's last page number, -1 after a failed read;
   `pageName` (may be null, 260 bytes) the page's name. The same file asked
   again is served from the loaded project without reading it. */
int32_t GetPageView(const char* path, int32_t width, int32_t height, int32_t page,
                    QELRaster** raster, int32_t* lastPage, char* pageName);
/* Forgets the loaded project; the next GetPageView reads its file again. */
void UnloadQEL(void);

/* The size of the page that GetPageView and the extractor draw for the
   project at `path` (its target's width and height, page pixels); 1 and
   the size, or 0 when the file gives no page. The project stays loaded for
   the picture that follows. */
int32_t QELPageSize(const char* path, int32_t* width, int32_t* height);

int32_t QELRasterWidth(const QELRaster* raster);
int32_t QELRasterHeight(const QELRaster* raster);
/* The pixels of row 0 (the top row); rows are width * 4 bytes apart. */
const uint8_t* QELRasterPixels(const QELRaster* raster);
/* Writes the raster as an opaque PNG file; 1 on success, 0 on failure. */
int32_t QELRasterSavePng(const QELRaster* raster, const char* path);
void QELFreeRaster(QELRaster* raster);

#ifdef __cplusplus
}
#endif

#endif
