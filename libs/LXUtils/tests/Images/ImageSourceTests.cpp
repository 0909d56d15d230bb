#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Foundation/DispatchQueue.h"
#include "Foundation/OperationQueue.h"
#include "Foundation/RunLoop.h"
#include "Foundation/Thread.h"
#include "LXUtils/Images/DynamicImageView.h"
#include "LXUtils/Images/ImageSource.h"

namespace lx::utils {
namespace {

using lx::foundation::LXAsyncTask;
using lx::foundation::LXTask;
using platform::foundation::DecodedImage;
using platform::foundation::DispatchQueue;
using platform::foundation::Image;
using platform::foundation::RunLoop;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

ImageRef makeImage(const std::string& name) {
  return std::make_shared<const Image>(DecodedImage{name, {1, 1}, nullptr}, platform::foundation::Data());
}

std::string nameOf(const ImageRef& image) { return image ? image->format() : "none"; }

// Runs the main queue and main operation queue until both have run what was queued so far.
void drainMain() {
  std::atomic<bool> done{false};
  platform::foundation::OperationQueue::main().addOperation([&] { DispatchQueue::main().async([&] { done = true; }); });
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }));
}

class RecordingListener final : public ImageSourceListener {
 public:
  void imageSource(ImageSource&, const ImageRef& didUpdate) override {
    EXPECT_TRUE(platform::foundation::isMainThread());
    heard.push_back(nameOf(didUpdate));
  }
  std::vector<std::string> heard;
};

std::shared_ptr<RecordingListener> listen(ImageSource& source) {
  auto listener = std::make_shared<RecordingListener>();
  source.listeners().add(listener);
  return listener;
}

TEST(ImageSourceTest, ATaskThatAlreadySucceededGivesItsImageFromTheStart) {
  const ImageRef loaded = makeImage("loaded");
  auto task = LXTask<ImageRef>::startAsync([&](LXTask<ImageRef>::Completion finish) { finish(loaded); });
  auto source = ImageSource::make(makeImage("placeholder"), task);
  auto listener = listen(*source);
  EXPECT_EQ(source->image(), loaded);
  drainMain();
  EXPECT_THAT(listener->heard, IsEmpty());
}

TEST(ImageSourceTest, APendingTaskReplacesThePlaceholderOnSuccessOnly) {
  const ImageRef placeholder = makeImage("placeholder");
  auto succeeding = std::make_shared<LXAsyncTask<ImageRef>>();
  succeeding->start();
  auto failing = std::make_shared<LXAsyncTask<ImageRef>>();
  failing->start();
  auto good = ImageSource::make(placeholder, std::static_pointer_cast<LXTask<ImageRef>>(succeeding));
  auto bad = ImageSource::make(placeholder, std::static_pointer_cast<LXTask<ImageRef>>(failing));
  auto goodListener = listen(*good);
  auto badListener = listen(*bad);
  EXPECT_EQ(good->image(), placeholder);

  succeeding->finish(makeImage("loaded"));
  failing->finish(lx::foundation::Error(lx::foundation::LXTaskError::noResult));
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return goodListener->heard.size() == 1; }));
  drainMain();
  EXPECT_THAT(goodListener->heard, ElementsAre("loaded"));
  EXPECT_EQ(nameOf(good->image()), "loaded");
  EXPECT_THAT(badListener->heard, IsEmpty());
  EXPECT_EQ(bad->image(), placeholder);
}

TEST(ImageSourceTest, ALoadBlockUpdatesLaterOnTheMainQueueAndIgnoresMissingImages) {
  ImageSource::LoadCompletion completion;
  auto source = ImageSource::make(makeImage("placeholder"), [&](ImageSource::LoadCompletion done) {
    done(makeImage("first"));
    completion = std::move(done);
  });
  auto listener = listen(*source);
  EXPECT_EQ(nameOf(source->image()), "placeholder") << "applied later, not inside the call";

  drainMain();
  EXPECT_THAT(listener->heard, ElementsAre("first"));

  completion(nullptr);
  const ImageRef second = makeImage("second");
  completion(second);
  completion(second);  // the very object again: nobody is told
  drainMain();
  EXPECT_THAT(listener->heard, ElementsAre("first", "second"));
}

TEST(ImageSourceTest, ASourceReleasedBeforeItsUpdateIsNotUpdated) {
  ImageSource::LoadCompletion completion;
  std::weak_ptr<ImageSource> weak;
  {
    auto source = ImageSource::make(nullptr, [&](ImageSource::LoadCompletion done) { completion = std::move(done); });
    weak = source;
  }
  EXPECT_FALSE(weak.expired()) << "the completion keeps the source";
  completion(makeImage("late"));
  completion = nullptr;
  drainMain();
  EXPECT_TRUE(weak.expired());
}

class RecordingDelegate final : public DynamicImageViewDelegate {
 public:
  void dynamicImageView(DynamicImageView&, const ImageRef& didUpdate) override { told.push_back(nameOf(didUpdate)); }
  std::vector<std::string> told;
};

class DynamicImageViewTest : public ::testing::Test {
 protected:
  void SetUp() override { view->setDelegate(delegate); }

  std::shared_ptr<DynamicImageView> view = DynamicImageView::make({{0, 0}, {16, 16}});
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  ImageSource::LoadCompletion updateFirst;
  std::shared_ptr<ImageSource> first =
      ImageSource::make(makeImage("one"), [this](ImageSource::LoadCompletion done) { updateFirst = std::move(done); });
};

TEST_F(DynamicImageViewTest, ShowsTheSourceAndFollowsItsUpdates) {
  view->setImageSource(first);
  EXPECT_EQ(nameOf(view->image()), "one");
  view->setImageSource(first);
  updateFirst(makeImage("two"));
  drainMain();
  EXPECT_EQ(nameOf(view->image()), "two");
  EXPECT_THAT(delegate->told, ElementsAre("one", "two"));
}

TEST_F(DynamicImageViewTest, ASourceShowingTheSameObjectTellsNothingAndOldSourcesAreIgnored) {
  view->setImageSource(first);
  auto sameImage = ImageSource::make(first->image());
  view->setImageSource(sameImage);
  EXPECT_THAT(delegate->told, ElementsAre("one"));

  updateFirst(makeImage("stale"));
  drainMain();
  EXPECT_EQ(nameOf(view->image()), "one");
  EXPECT_THAT(delegate->told, ElementsAre("one"));

  view->setImageSource(nullptr);
  EXPECT_EQ(view->image(), nullptr);
  EXPECT_THAT(delegate->told, ElementsAre("one", "none"));
}

TEST_F(DynamicImageViewTest, WritingTheImageDetachesTheSource) {
  view->setImageSource(first);
  view->setImage(makeImage("direct"));
  EXPECT_EQ(view->imageSource(), nullptr);
  EXPECT_THAT(delegate->told, ElementsAre("one", "none", "direct"));

  updateFirst(makeImage("ignored"));
  drainMain();
  EXPECT_EQ(nameOf(view->image()), "direct");
}

}  // namespace
}  // namespace lx::utils
