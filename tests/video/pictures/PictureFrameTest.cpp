// The picture frame calculation as media projects and views ask for frames:
// the picture, its preview, a resized copy, what is taken from the cache and
// what is refused.
#include "video/pictures/PictureObject.h"

#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/pictures/PictureFixtures.h"
#include "video/pictures/PictureLoaders.h"

#include <gtest/gtest.h>

using namespace picturetest;

namespace {

// A null frame gives 0 x 0, so a missing frame shows up as a failed size comparison instead of a
// crash.
SIZE SizeOf(IJXVideoFrame* frame) {
  SIZE size{0, 0};
  if (frame) frame->GetSize(&size);
  return size;
}

// One picture object and one frame slot per test. The slot goes into CalculateVideoFrame as input
// and output, because a frame already in it is taken as the destination. A test that asks for a
// second frame therefore releases the first one and sets frame_ back to null.
class PictureFrame : public ::testing::Test {
 protected:
  // The address of the by-value flags is passed on, so changes made to them are not seen by the
  // test. Call this once per test: a second call would overwrite object_ without destroying the
  // first object.
  CBMP* Create(const std::string& name, const Bytes& bytes, DWORD flags = 0) {
    object_ = CreatePictureObject(WriteTo(folder_, name, bytes).c_str(), &flags);
    return object_;
  }
  void TearDown() override {
    // Only the frame left in the slot by the last request is released here, before the object it
    // came from is destroyed.
    if (frame_) frame_->Release();
    DestroyPictureObject(object_);
  }
  std::filesystem::path folder_ = jxtest::ScratchDir("frames");
  CBMP* object_ = nullptr;
  IJXVideoFrame* frame_ = nullptr;
};

TEST_F(PictureFrame, BadRequestsAreRefusedBeforeAnythingChanges) {
  CBMP* object = Create("p.bmp", Bmp24(8, 6));
  ASSERT_NE(object, nullptr);
  // The last three cases pass a valid slot and still expect E_POINTER, so that result has to come
  // from the request bits together with the null fourth argument.
  struct Case {
    bool slot;
    DWORD request;
    HRESULT result;
  } cases[] = {
      {false, 0x1, E_POINTER},          {true, 0, E_INVALIDARG},          {true, 0x40, E_POINTER},
      {true, 0x10 | 0x1, E_POINTER},    {true, 0x100 | 0x1, E_POINTER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    EXPECT_EQ(object->CalculateVideoFrame(c.slot ? &frame_ : nullptr, c.request, true, nullptr, 0, SIZE{0, 0}),
              c.result);
    EXPECT_EQ(frame_, nullptr);
  }
  // The one variant is the source picture stored at creation; a refused request adds none.
  EXPECT_EQ(object->GetVariantCount(), 1);
}

TEST_F(PictureFrame, WithoutComputingOnlyACachedResultIsDelivered) {
  CBMP* object = Create("p.bmp", Bmp24(8, 6));
  ASSERT_NE(object, nullptr);
  // With the third argument false nothing may be computed. This succeeds because creating the
  // object has already stored the source.
  ASSERT_EQ(object->CalculateVideoFrame(&frame_, 0x1, false, nullptr, 0, SIZE{0, 0}), S_OK);
  EXPECT_EQ(SizeOf(frame_).cx, 8);
  frame_->Release();
  frame_ = nullptr;
  object->FlushVariants(0);
  EXPECT_EQ(object->CalculateVideoFrame(&frame_, 0x1, false, nullptr, 0, SIZE{0, 0}), E_FAIL);
  EXPECT_EQ(frame_, nullptr);
  ASSERT_EQ(object->CalculateVideoFrame(&frame_, 0x1, true, nullptr, 0, SIZE{0, 0}), S_OK);
  EXPECT_EQ(SizeOf(frame_).cy, 6);
  EXPECT_EQ(object->GetVariantCount(), 1);  // the source is stored again
}

TEST_F(PictureFrame, PreviewRequestsOfABitmapGiveTheFullPicture) {
  CBMP* object = Create("p.bmp", Bmp24(10, 4));
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->CalculateVideoFrame(&frame_, 0x2, true, nullptr, 0, SIZE{0, 0}), S_OK);
  // Looking for a preview in a BMP finds none, and the object records that in its flags while the
  // full 10 pixel wide picture is delivered.
  EXPECT_TRUE(object->m_nFlags & BMP_NO_PREVIEW);
  EXPECT_EQ(SizeOf(frame_).cx, 10);
}

TEST_F(PictureFrame, PreviewRequestsOfACameraPhotoGiveItsPreview) {
  CBMP* object = Create("c.jpg", JpegWithExif(Jpeg(64, 48), ExifTiffWithPreview(FlatJpeg(16, 12, Qt::blue), false)));
  ASSERT_NE(object, nullptr);
  ASSERT_EQ(object->CalculateVideoFrame(&frame_, 0x2, true, nullptr, 0, SIZE{0, 0}), S_OK);
  // The photo is 64 wide and its embedded JPEG 16, so this width can only come from the preview.
  EXPECT_EQ(SizeOf(frame_).cx, 16);
  DWORD kinds[4];
  ASSERT_EQ(object->GetVariantKinds(kinds, 4), 2);
  EXPECT_EQ(kinds[1], 0x2u);
}

TEST_F(PictureFrame, SizedRequestsResizeAndViewsResultsAreKept) {
  CBMP* object = Create("p.bmp", Bmp24(40, 30));
  ASSERT_NE(object, nullptr);
  // No size: the stage counts as done without resizing.
  ASSERT_EQ(object->CalculateVideoFrame(&frame_, 0x81, true, nullptr, 0, SIZE{0, 0}), S_OK);
  EXPECT_EQ(SizeOf(frame_).cx, 40);
  frame_->Release();
  frame_ = nullptr;
  // The same request bits as above, now with a size: 40 x 30 becomes 20 x 15.
  ASSERT_EQ(object->CalculateVideoFrame(&frame_, 0x81, true, nullptr, 0, SIZE{20, 15}), S_OK);
  EXPECT_EQ(SizeOf(frame_).cx, 20);
  EXPECT_EQ(SizeOf(frame_).cy, 15);
  frame_->Release();
  frame_ = nullptr;

  // A views request sized at the end is stored and served from the cache.
  ASSERT_EQ(object->CalculateVideoFrame(&frame_, 0x209, true, nullptr, 13, SIZE{8, 6}), S_OK);
  EXPECT_EQ(SizeOf(frame_).cx, 8);
  frame_->Release();
  frame_ = nullptr;
  // The same request without computing, so the 8 x 6 result can only come from the cache. The
  // later request for 10 x 6 fails, which shows that the size is part of the match.
  ASSERT_EQ(object->CalculateVideoFrame(&frame_, 0x209, false, nullptr, 13, SIZE{8, 6}), S_OK);
  EXPECT_EQ(SizeOf(frame_).cx, 8);
  frame_->Release();
  frame_ = nullptr;
  EXPECT_EQ(object->CalculateVideoFrame(&frame_, 0x209, false, nullptr, 13, SIZE{10, 6}), E_FAIL);
}

TEST_F(PictureFrame, ADestinationOfTheWrongDepthIsReplaced) {
  CBMP* object = Create("p.bmp", Bmp24(8, 6));
  ASSERT_NE(object, nullptr);
  // A 32-bit frame is put into the slot for a 24-bit picture. The slot must then hold a 24-bit
  // frame, and TearDown releases only that one.
  frame_ = CreateVideoFrame(8, 6, 32, false, MEMTYPE_GRAPHICS);
  ASSERT_EQ(object->CalculateVideoFrame(&frame_, 0x1, true, nullptr, 0, SIZE{0, 0}), S_OK);
  ASSERT_NE(frame_, nullptr);
  EXPECT_EQ(frame_->GetColorLpbi()->biBitCount, 24);

  // A fitting destination is filled in place.
  IJXVideoFrame* own = CreateVideoFrame(8, 6, 24, false, MEMTYPE_GRAPHICS);
  IJXVideoFrame* slot = own;
  ASSERT_EQ(object->CalculateVideoFrame(&slot, 0x1, true, nullptr, 0, SIZE{0, 0}), S_OK);
  EXPECT_EQ(slot, own);
  // Compares one row: 8 pixels of 3 bytes are 24 bytes, already a multiple of 4, so no padding is
  // involved.
  EXPECT_EQ(0, std::memcmp(GetLpbiPixels(own->GetColorLpbi()), GetLpbiPixels(frame_->GetColorLpbi()), 8 * 3));
  own->Release();
}

}  // namespace
