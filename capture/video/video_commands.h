#pragma once

namespace capture {

class VideoPreview;
class VideoRecorder;

// "开始录像取证": shows the capture area and captures into
// BL/<start date and time>.avi; a running capture ends first.
void start_video(VideoPreview &preview, VideoRecorder &recorder);

// "结束录像取证": hides the capture area and ends the capture.
void stop_video(VideoPreview &preview, VideoRecorder &recorder);

} // namespace capture
