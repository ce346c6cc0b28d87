// The video module: the encoder behind IVideoEncoder, through Debian's FFmpeg
// libraries, which only this module links.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/Plugin.h"
#include "video/VideoEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace quelvane {
namespace {

// The bytes libavformat gathers before it calls WritePacket.
constexpr int IoBufferSize = 1 << 16;
// GIF delays count hundredths of a second.
constexpr int GifTicksPerSecond = 100;

// How each format's encoder is set up, beside its row in VideoFormats.
struct TEncoderSetup {
  TVideoFormat Format;
  AVPixelFormat PixelFormat;
  // Called between the context's allocation and avcodec_open2, which reads what it sets.
  void (*Options)(AVCodecContext& codec);
};

void NoOptions(AVCodecContext&) {}

// The conversion is BT.601 in limited range; the stream says so.
void Bt601(AVCodecContext& codec) {
  // These are labels and convert nothing: they tell a player which matrix and range to undo. They
  // must agree with what sws_scale does in AddFrame, or the colours shift on playback.
  codec.colorspace = AVCOL_SPC_SMPTE170M;
  codec.color_range = AVCOL_RANGE_MPEG;
}

void H264Options(AVCodecContext& codec) {
  Bt601(codec);
  av_opt_set(codec.priv_data, "preset", "medium", 0);
  av_opt_set(codec.priv_data, "crf", "18", 0);
}

void Vp9Options(AVCodecContext& codec) {
  Bt601(codec);
  // With a rate set, libvpx-vp9 would hold crf only as far as that rate allows.
  codec.bit_rate = 0;  // constant quality
  av_opt_set(codec.priv_data, "crf", "24", 0);
  av_opt_set(codec.priv_data, "deadline", "good", 0);
  av_opt_set(codec.priv_data, "cpu-used", "4", 0);
  av_opt_set(codec.priv_data, "row-mt", "1", 0);
}

// A format needs an entry both here and in VideoFormats; Open refuses one that lacks either.
constexpr TEncoderSetup EncoderSetups[] = {
    {TVideoFormat::Mp4, AV_PIX_FMT_YUV420P, H264Options},
    {TVideoFormat::WebM, AV_PIX_FMT_YUV420P, Vp9Options},
    {TVideoFormat::Gif, AV_PIX_FMT_PAL8, NoOptions},
};

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// FFmpeg's write callback: the whole size on success or a negative error code, with no partial
// writes.
int WritePacket(void* opaque, std::uint8_t* data, int size) {
  return static_cast<IVideoOutput*>(opaque)->Write(data, static_cast<std::size_t>(size)) ? size : AVERROR(EIO);
}

std::int64_t SeekOutput(void* opaque, std::int64_t offset, int whence) {
  // With this flag FFmpeg asks for the file's size and not for a move, so it is answered as
  // unsupported before whence is used. AVSEEK_FORCE is a hint that a seek like lseek doesn't know,
  // and is masked off below.
  if (whence & AVSEEK_SIZE) return AVERROR(ENOSYS);
  const std::int64_t position = static_cast<IVideoOutput*>(opaque)->Seek(offset, whence & ~AVSEEK_FORCE);
  return position < 0 ? AVERROR(EIO) : position;
}

// A filter graph from one or two frame sources to a sink.
struct TGraph {
  // Owns the three contexts below; freeing the graph frees them.
  AVFilterGraph* Graph = nullptr;
  AVFilterContext* Frames = nullptr;   // the video's frames, 24 bits
  AVFilterContext* Palette = nullptr;  // the palette made in the first pass
  AVFilterContext* Sink = nullptr;
  ~TGraph() { avfilter_graph_free(&Graph); }
};

// Frames take one of two paths, both starting in Input. For MP4 and WebM, AddFrame converts Input
// into Encoded and encodes it. For a GIF they go through Graph: the first pass feeds the palette
// filter and encodes nothing, EndPass swaps in the mapping graph, and the second pass encodes what
// that graph gives. Codec doubles as the sign that a video is open: Fail and Finish end in Close,
// which nulls it, and the public steps then return false.
class TFfmpegEncoder final : public IVideoEncoder {
 public:
  ~TFfmpegEncoder() override { Close(); }

  bool Open(TVideoFormat format, int width, int height, int fps, IVideoOutput& out) override;
  bool AddFrame(const TVideoFrameRows& frame) override;
  bool EndPass() override;
  bool Finish() override;
  std::string Error() const override { return Error_; }

 private:
  // The phases of Open.
  bool OpenContainer(IVideoOutput& out);
  bool OpenEncoder();
  bool OpenFrames();
  bool OpenConversion();
  bool OpenPaletteGraph();
  bool OpenMappingGraph(AVFrame* palette);

  bool Fail(const std::string& what, int code = 0);
  bool Encode(AVFrame* frame);  // null: flush
  bool Drain(AVFilterContext* sink, bool flush);
  bool Count();
  bool CopyIn(const TVideoFrameRows& frame);
  std::int64_t Pts(std::int64_t frame) const;
  void Close();

  const TVideoFormatRow* Row = nullptr;
  const TEncoderSetup* Setup = nullptr;
  int Width = 0, Height = 0, Fps = 0;
  AVFormatContext* Output = nullptr;
  AVIOContext* Io = nullptr;
  AVCodecContext* Codec = nullptr;
  // Belongs to Output and is freed with it.
  AVStream* Stream = nullptr;
  SwsContext* Scale = nullptr;
  AVFrame* Input = nullptr;    // the frame as 24-bit rows, top first, padded
  AVFrame* Encoded = nullptr;  // what the encoder takes (4:2:0, or the GIF's palette)
  AVPacket* Packet = nullptr;
  TGraph* Graph = nullptr;  // GIF: the palette pass's graph, then the mapping's
  bool PalettePass = false;
  std::int64_t FramesIn = 0;
  bool HeaderWritten = false;  // and the trailer not yet
  std::string Error_;
};

// Works on a half-built encoder and when called twice: FFmpeg's free functions accept null, and
// the owning pointers are nulled here. The trailer comes first because it needs the container and
// Io still in place.
void TFfmpegEncoder::Close() {
  // Some muxers free what they hold only in the trailer; after a failure its
  // bytes go to a file that is discarded anyway.
  if (HeaderWritten) av_write_trailer(Output);
  HeaderWritten = false;
  delete Graph;
  Graph = nullptr;
  av_packet_free(&Packet);
  av_frame_free(&Encoded);
  av_frame_free(&Input);
  sws_freeContext(Scale);
  Scale = nullptr;
  avcodec_free_context(&Codec);
  avformat_free_context(Output);
  Output = nullptr;
  // Freed through Io and not through the pointer first allocated, since libavformat may have
  // replaced the buffer.
  if (Io) av_freep(&Io->buffer);
  avio_context_free(&Io);
}

bool TFfmpegEncoder::Fail(const std::string& what, int code) {
  // A code adds FFmpeg's own words, as in "can't write the file (Input/output error)"; without one
  // the text stands alone.
  Error_ = code ? what + " (" + ErrorText(code) + ")" : what;
  Close();
  return false;
}

// A GIF's frame k starts at the hundredth k × 100 / fps, rounded down, so
// that the delays, whole hundredths, keep the rate on average: 3, 3, 4, ...
// at 30 frames a second.
std::int64_t TFfmpegEncoder::Pts(std::int64_t frame) const {
  // Multiplying before dividing keeps the fraction: at 30 frames a second, frames 1 to 4 start at
  // 3, 6, 10 and 13. The other formats count in whole frames, their time base being 1 / Fps.
  return Row->Format == TVideoFormat::Gif ? frame * GifTicksPerSecond / Fps : frame;
}

bool TFfmpegEncoder::Open(TVideoFormat format, int width, int height, int fps, IVideoOutput& out) {
  Close();
  Error_.clear();
  // This level holds for the whole process, not for this encoder alone; failures are told through
  // Error.
  av_log_set_level(AV_LOG_QUIET);
  Row = VideoFormatRow(format);
  Setup = nullptr;
  for (const TEncoderSetup& setup : EncoderSetups)
    if (setup.Format == format) Setup = &setup;
  if (!Row || !Setup) return Fail("the video's name must end in .mp4, .webm or .gif");
  Width = width;
  Height = height;
  Fps = fps;
  FramesIn = 0;
  PalettePass = Row->PaletteFirst;
  // The order matters: the encoder needs the container for its stream and header flag, and the
  // frames take their size from the codec. A phase that fails has already called Fail.
  if (!OpenContainer(out) || !OpenEncoder() || !OpenFrames()) return false;
  if (!(Row->PaletteFirst ? OpenPaletteGraph() : OpenConversion())) return false;
  if (const int r = avformat_write_header(Output, nullptr); r < 0) return Fail("can't write the file", r);
  // From here on Close owes the container a trailer.
  HeaderWritten = true;
  return true;
}

bool TFfmpegEncoder::OpenContainer(IVideoOutput& out) {
  const int r = avformat_alloc_output_context2(&Output, nullptr, Row->Muxer, nullptr);
  if (r < 0 || !Output) return Fail("can't set up the container", r);
  auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
  if (!buffer) return Fail("not enough memory");
  // The 1 makes it writable, and the null stands where a read callback would go. &out is passed as
  // an IVideoOutput*, the very type the callbacks cast the void pointer back to.
  Io = avio_alloc_context(buffer, IoBufferSize, 1, &out, nullptr, WritePacket, SeekOutput);
  if (!Io) {
    // No Io owns the buffer yet, so Close would not free it.
    av_free(buffer);
    return Fail("not enough memory");
  }
  Output->pb = Io;
  // Tells libavformat that Io is the caller's; Close frees it separately.
  Output->flags |= AVFMT_FLAG_CUSTOM_IO;
  return true;
}

bool TFfmpegEncoder::OpenEncoder() {
  const AVCodec* encoder = avcodec_find_encoder_by_name(Row->Encoder);
  if (!encoder) return Fail(std::string("this FFmpeg has no ") + Row->Encoder + " encoder");
  Stream = avformat_new_stream(Output, nullptr);
  Codec = avcodec_alloc_context3(encoder);
  if (!Stream || !Codec) return Fail("not enough memory");
  // Rounds up to even: 641 becomes 642 and 640 stays. CopyIn fills the extra column or row.
  Codec->width = Row->EvenSides ? (Width + 1) & ~1 : Width;
  Codec->height = Row->EvenSides ? (Height + 1) & ~1 : Height;
  // Must be the unit Pts counts in.
  const int ticks = Row->Format == TVideoFormat::Gif ? GifTicksPerSecond : Fps;
  Codec->time_base = AVRational{1, ticks};
  Codec->framerate = AVRational{Fps, 1};
  Codec->sample_aspect_ratio = AVRational{1, 1};
  Codec->pix_fmt = Setup->PixelFormat;
  Setup->Options(*Codec);
  // Such containers, MP4 among them, keep the codec's headers in their own header, and the encoder
  // must know this before it is opened.
  if (Output->oformat->flags & AVFMT_GLOBALHEADER) Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int r = avcodec_open2(Codec, encoder, nullptr);
  if (r < 0) return Fail("can't start the encoder", r);
  // Copied after opening, when the encoder has produced those headers.
  if ((r = avcodec_parameters_from_context(Stream->codecpar, Codec)) < 0) return Fail("can't set up the stream", r);
  Stream->time_base = Codec->time_base;
  Stream->avg_frame_rate = Codec->framerate;
  return true;
}

bool TFfmpegEncoder::OpenFrames() {
  Input = av_frame_alloc();
  Encoded = av_frame_alloc();
  Packet = av_packet_alloc();
  if (!Input || !Encoded || !Packet) return Fail("not enough memory");
  Input->format = AV_PIX_FMT_BGR24;
  Input->width = Codec->width;
  Input->height = Codec->height;
  // The 0 lets FFmpeg choose the alignment, so a row may be longer than 3 × width; CopyIn steps by
  // linesize for that reason.
  if (const int r = av_frame_get_buffer(Input, 0); r < 0) return Fail("not enough memory", r);
  return true;
}

bool TFfmpegEncoder::OpenConversion() {
  Encoded->format = Codec->pix_fmt;
  Encoded->width = Codec->width;
  Encoded->height = Codec->height;
  if (const int r = av_frame_get_buffer(Encoded, 0); r < 0) return Fail("not enough memory", r);
  // Both sizes are the same, so only the colour format changes. The target is fixed as 4:2:0 and
  // must match the PixelFormat of each setup that comes this way. The scaler's default
  // coefficients are the BT.601 limited range ones that Bt601 declares.
  Scale = sws_getContext(Codec->width, Codec->height, AV_PIX_FMT_BGR24, Codec->width, Codec->height, AV_PIX_FMT_YUV420P,
                         SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!Scale) return Fail("can't set up the colour conversion");
  return true;
}

// Builds a graph from the sources to the sink through filters; the palette
// source only when the filters take a second input.
int BuildGraph(TGraph& g, const char* filters, const std::string& frameArgs, const std::string* paletteArgs,
               const AVPixelFormat* sinkFormats) {
  // A failure at any step returns with the graph half built, and TGraph's destructor frees it.
  g.Graph = avfilter_graph_alloc();
  if (!g.Graph) return AVERROR(ENOMEM);
  const AVFilter* buffer = avfilter_get_by_name("buffer");
  int r = avfilter_graph_create_filter(&g.Frames, buffer, "in", frameArgs.c_str(), nullptr, g.Graph);
  if (r >= 0 && paletteArgs)
    r = avfilter_graph_create_filter(&g.Palette, buffer, "pal", paletteArgs->c_str(), nullptr, g.Graph);
  if (r >= 0)
    r = avfilter_graph_create_filter(&g.Sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, g.Graph);
  if (r >= 0 && sinkFormats)
    r = av_opt_set_int_list(g.Sink, "pix_fmts", sinkFormats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN);
  if (r < 0) return r;
  // The names are seen from outside the filter text: outputs lists the sources whose frames it
  // takes in, and inputs the sink that takes its result.
  AVFilterInOut* outputs = avfilter_inout_alloc();
  AVFilterInOut* second = paletteArgs ? avfilter_inout_alloc() : nullptr;
  AVFilterInOut* inputs = avfilter_inout_alloc();
  if (outputs && inputs && (second || !paletteArgs)) {
    // Must equal the label in the filter text. It is duplicated because avfilter_inout_free frees
    // the name.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = g.Frames;
    if (second) {
      second->name = av_strdup("pal");
      second->filter_ctx = g.Palette;
      outputs->next = second;
      // The outputs list owns it now; kept here too, it would be freed twice below.
      second = nullptr;
    }
    inputs->name = av_strdup("out");
    inputs->filter_ctx = g.Sink;
    // Takes what it links out of both lists; whatever is left is freed below.
    r = avfilter_graph_parse_ptr(g.Graph, filters, &inputs, &outputs, nullptr);
    if (r >= 0) r = avfilter_graph_config(g.Graph, nullptr);
  } else {
    r = AVERROR(ENOMEM);
  }
  avfilter_inout_free(&second);
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  return r;
}

std::string BufferArgs(int width, int height, int pixelFormat, int ticks) {
  return "video_size=" + std::to_string(width) + "x" + std::to_string(height) +
         ":pix_fmt=" + std::to_string(pixelFormat) + ":time_base=1/" + std::to_string(ticks) + ":pixel_aspect=1/1";
}

// GIF, first pass: one palette from every pixel of every frame, as ffmpeg's
// palettegen makes it; nothing but its counts is kept between frames.
bool TFfmpegEncoder::OpenPaletteGraph() {
  Graph = new (std::nothrow) TGraph;
  if (!Graph) return Fail("not enough memory");
  // Width and Height match Input here only because the GIF row doesn't ask for even sides.
  const int r = BuildGraph(*Graph, "[in]palettegen=stats_mode=full[out]",
                           BufferArgs(Width, Height, AV_PIX_FMT_BGR24, GifTicksPerSecond), nullptr, nullptr);
  if (r < 0) return Fail("can't set up the palette filters", r);
  return true;
}

// GIF, second pass: each frame mapped onto the palette with error
// diffusion, as paletteuse does.
bool TFfmpegEncoder::OpenMappingGraph(AVFrame* palette) {
  // The palette frame holds its own reference to its data, so the graph that made it can go.
  delete Graph;
  Graph = new (std::nothrow) TGraph;
  if (!Graph) return Fail("not enough memory");
  const std::string paletteArgs = BufferArgs(palette->width, palette->height, palette->format, GifTicksPerSecond);
  const AVPixelFormat formats[] = {AV_PIX_FMT_PAL8, AV_PIX_FMT_NONE};
  int r = BuildGraph(*Graph, "[in][pal]paletteuse[out]", BufferArgs(Width, Height, AV_PIX_FMT_BGR24, GifTicksPerSecond),
                     &paletteArgs, formats);
  // The first frame's time is 0 as well, so the palette must not come later than that.
  palette->pts = 0;
  if (r >= 0) r = av_buffersrc_add_frame_flags(Graph->Palette, palette, AV_BUFFERSRC_FLAG_KEEP_REF);
  // Ends the palette's stream. The filter then uses this one palette for all frames and doesn't
  // wait for a newer one.
  if (r >= 0) r = av_buffersrc_add_frame_flags(Graph->Palette, nullptr, 0);
  if (r < 0) return Fail("can't set up the palette filters", r);
  return true;
}

bool TFfmpegEncoder::CopyIn(const TVideoFrameRows& frame) {
  // A filter may still hold the last frame's buffer; this moves Input to a fresh one in that case,
  // so that the earlier picture isn't overwritten.
  if (const int r = av_frame_make_writable(Input); r < 0) return Fail("not enough memory", r);
  // Padding repeats the last column and row.
  for (int row = 0; row < Input->height; ++row) {
    // At height 5 padded to 6, rows 4 and 5 both read source row 4. The signed arithmetic also
    // serves a negative stride.
    const std::uint8_t* in = frame.Top + static_cast<std::ptrdiff_t>(std::min(row, Height - 1)) * frame.Stride;
    std::uint8_t* out = Input->data[0] + static_cast<std::ptrdiff_t>(row) * Input->linesize[0];
    std::memcpy(out, in, 3 * static_cast<std::size_t>(Width));
    for (int x = Width; x < Input->width; ++x) std::memcpy(out + 3 * x, out + 3 * (Width - 1), 3);
  }
  Input->pts = Pts(FramesIn++);
  return true;
}

bool TFfmpegEncoder::AddFrame(const TVideoFrameRows& frame) {
  if (!Codec) return false;
  if (!CopyIn(frame)) return false;
  if (Graph) {
    // The flag leaves Input its own reference, so that it can be filled again for the next frame.
    const int r = av_buffersrc_add_frame_flags(Graph->Frames, Input, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (r < 0) return Fail("can't make the palette", r);
    // Pulling at the sink makes the filters take the frame now; a frame left
    // queued at their input would be kept until the end.
    return PalettePass ? Count() : Drain(Graph->Sink, false);
  }
  // The encoder may keep earlier frames to compare with later ones, so their pixels must stay as
  // they were.
  if (const int r = av_frame_make_writable(Encoded); r < 0) return Fail("not enough memory", r);
  sws_scale(Scale, Input->data, Input->linesize, 0, Input->height, Encoded->data, Encoded->linesize);
  Encoded->pts = Input->pts;
  return Encode(Encoded);
}

bool TFfmpegEncoder::EndPass() {
  if (!Codec) return false;
  if (!PalettePass) return Fail("the video has no second pass");
  // A null frame marks the end of the stream, and the palette filter gives its palette only then.
  int r = av_buffersrc_add_frame_flags(Graph->Frames, nullptr, 0);
  AVFrame* palette = av_frame_alloc();
  if (!palette) return Fail("not enough memory");
  if (r >= 0) r = av_buffersink_get_frame(Graph->Sink, palette);
  const bool ok = r >= 0 ? OpenMappingGraph(palette) : Fail("can't make the palette", r);
  av_frame_free(&palette);
  PalettePass = false;
  // The second pass gives the same frames again, so their times start from 0 again.
  FramesIn = 0;
  return ok;
}

// The palette pass gives nothing before its end: the pull only runs the filter.
bool TFfmpegEncoder::Count() {
  // EAGAIN, the filter asking for more input, is the expected answer. Encoded only lends the call
  // a place for a frame.
  const int r = av_buffersink_get_frame(Graph->Sink, Encoded);
  if (r == AVERROR(EAGAIN)) return true;
  av_frame_unref(Encoded);
  return r >= 0 ? Fail("the palette came before the last frame") : Fail("can't make the palette", r);
}

// One frame in may bring none or several out, so it pulls until the sink asks for more. The end of
// the stream counts as success only when flushing.
bool TFfmpegEncoder::Drain(AVFilterContext* sink, bool flush) {
  for (;;) {
    av_frame_unref(Encoded);
    const int r = av_buffersink_get_frame(sink, Encoded);
    if (r == AVERROR(EAGAIN) || (flush && r == AVERROR_EOF)) return true;
    if (r < 0) return Fail("can't make the palette", r);
    if (!Encode(Encoded)) return false;
  }
}

bool TFfmpegEncoder::Encode(AVFrame* frame) {
  // The loop below empties the encoder after each frame, so it has room for this one. The packets
  // received may belong to earlier frames.
  int r = avcodec_send_frame(Codec, frame);
  if (r < 0) return Fail("can't encode a frame", r);
  while ((r = avcodec_receive_packet(Codec, Packet)) >= 0) {
    // A GIF frame lasts until the next one starts; the last as long as its
    // place in the spread of hundredths gives.
    if (Row->Format == TVideoFormat::Gif) {
      // Finds the frame from its start. At 30 frames a second a packet at 6 gives 6 × 30 / 100 =
      // 1, but frame 1 starts at 3, so the index moves on to 2; the duration is 10 − 6 = 4.
      // Rounding down can make the first guess too low, never too high.
      const std::int64_t k = Packet->pts * Fps / GifTicksPerSecond;
      std::int64_t index = k;
      while (Pts(index) < Packet->pts) ++index;
      Packet->duration = Pts(index + 1) - Packet->pts;
    }
    if (Packet->duration == 0) Packet->duration = 1;
    // The muxer may have changed the stream's unit when the header was written. WebM counts
    // milliseconds, so at 25 frames a second a time of 3 becomes 120.
    av_packet_rescale_ts(Packet, Codec->time_base, Stream->time_base);
    Packet->stream_index = Stream->index;
    // Takes over the packet's data and leaves Packet blank for the next round.
    if ((r = av_interleaved_write_frame(Output, Packet)) < 0) return Fail("can't write the file", r);
  }
  if (r != AVERROR(EAGAIN) && r != AVERROR_EOF) return Fail("can't encode a frame", r);
  return true;
}

bool TFfmpegEncoder::Finish() {
  if (!Codec) return false;
  if (PalettePass) return Fail("the palette was never made");
  if (Graph) {
    // The filters are emptied before the encoder, which takes no more frames once Encode has sent
    // it the null.
    const int r = av_buffersrc_add_frame_flags(Graph->Frames, nullptr, 0);
    if (r < 0) return Fail("can't make the palette", r);
    if (!Drain(Graph->Sink, true)) return false;
  }
  if (!Encode(nullptr)) return false;
  // Cleared before the call, because the trailer may be written only once and Close, which Fail
  // also runs, would repeat it.
  HeaderWritten = false;
  if (const int r = av_write_trailer(Output); r < 0) return Fail("can't write the file", r);
  // The last bytes may still be in the buffer, so a failed write can show only after this;
  // Io->error keeps the failure of earlier writes too.
  avio_flush(Io);
  if (Io->error < 0) return Fail("can't write the file", Io->error);
  // Nothing is written after this, so the caller can commit the file.
  Close();
  return true;
}

}  // namespace
}  // namespace quelvane

extern "C" __attribute__((visibility("default"))) int quelvane_plugin_abi() { return quelvane::TPlugin::Abi; }

// The name must equal VideoEncoderEntry, by which the program looks it up. Lack of memory gives
// null, not an exception, and the caller tests for it.
extern "C" __attribute__((visibility("default"))) quelvane::IVideoEncoder* quelvane_video_new_encoder() {
  return new (std::nothrow) quelvane::TFfmpegEncoder;
}
