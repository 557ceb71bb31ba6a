// The imaging library: pictures (JPEG, PNG, BMP) decoded from a stream of bytes, their size,
// thumbnails made by area averaging, and drawing into a DC over what it already holds.
#pragma once

#include <platform/gdi.h>

#include <cstdint>

#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2

// A readable, seekable stream of bytes, reference counted.
class IStream {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // S_OK when `size` bytes were read, S_FALSE when fewer (the end was reached).
    virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
    virtual HRESULT Seek(std::int64_t move, DWORD origin, std::uint64_t* position) = 0;

protected:
    virtual ~IStream() = default;
};

// A stream over a copy of the bytes; null when out of memory.
IStream* SHCreateMemStream(const BYTE* data, UINT size);

struct ImageInfo {
    UINT Width;
    UINT Height;
    UINT Flags;
};

#define IMAGEINFO_HASALPHA 0x00000002

class IImage {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetImageInfo(ImageInfo* info) = 0;
    // A picture of exactly width x height: the image scaled to fit inside it with its proportions
    // kept, centred, the margins transparent.
    virtual HRESULT GetThumbnail(UINT width, UINT height, IImage** thumbnail) = 0;
    // Draws the image (or its part `source`, in image pixels; null = all) scaled into `target`.
    virtual HRESULT Draw(HDC dc, const RECT* target, const RECT* source) = 0;

protected:
    virtual ~IImage() = default;
};

class IImagingFactory {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Reads the stream from its current position to its end and decodes it.
    virtual HRESULT CreateImageFromStream(IStream* stream, IImage** image) = 0;
    virtual HRESULT CreateImageFromBuffer(const void* buffer, UINT size, IImage** image) = 0;

protected:
    virtual ~IImagingFactory() = default;
};

HRESULT CreateImagingFactory(IImagingFactory** factory);
