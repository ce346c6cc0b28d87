#include "video/VideoWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/SafeFile.h"

namespace quelvane {
namespace {

constexpr int IoBufferSize = 1 << 16;
// GIF: one palette from every pixel of every frame, then each frame mapped
// onto it with error diffusion, as ffmpeg's palettegen and paletteuse do.
constexpr char GifFilters[] = "split[a][b];[a]palettegen=stats_mode=full[p];[b][p]paletteuse";

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The muxer writes through the safe file, which seeks back to fill in sizes.
int WritePacket(void* opaque, std::uint8_t* data, int size) {
  return static_cast<TSafeFile*>(opaque)->Write(data, static_cast<std::size_t>(size)) ? size : AVERROR(EIO);
}

std::int64_t SeekFile(void* opaque, std::int64_t offset, int whence) {
  if (whence & AVSEEK_SIZE) return AVERROR(ENOSYS);
  const std::int64_t position = static_cast<TSafeFile*>(opaque)->Seek(offset, whence & ~AVSEEK_FORCE);
  return position < 0 ? AVERROR(EIO) : position;
}

}  // namespace

TVideoFormat VideoFormatOf(const std::string& path) {
  const std::string name = Lower(path);
  if (EndsWith(name, ".mp4")) return TVideoFormat::Mp4;
  if (EndsWith(name, ".webm")) return TVideoFormat::WebM;
  if (EndsWith(name, ".gif")) return TVideoFormat::Gif;
  return TVideoFormat::Unknown;
}

struct TVideoWriter::TState {
  TVideoFormat Format = TVideoFormat::Unknown;
  std::unique_ptr<TSafeFile> File;
  AVFormatContext* Output = nullptr;
  AVIOContext* Io = nullptr;
  AVCodecContext* Codec = nullptr;
  AVStream* Stream = nullptr;
  SwsContext* Scale = nullptr;
  AVFrame* Input = nullptr;    // the frame as 24-bit rows, top first, padded
  AVFrame* Encoded = nullptr;  // what the encoder takes (4:2:0, or the GIF's palette)
  AVPacket* Packet = nullptr;
  AVFilterGraph* Graph = nullptr;
  AVFilterContext* Source = nullptr;
  AVFilterContext* Sink = nullptr;
  int Width = 0, Height = 0;
  std::int64_t NextPts = 0;
  bool HeaderWritten = false;
  bool TrailerWritten = false;

  ~TState() {
    // Some muxers free what they hold only in the trailer; after a failure
    // its bytes go to a file that is discarded anyway.
    if (HeaderWritten && !TrailerWritten) av_write_trailer(Output);
    avfilter_graph_free(&Graph);
    av_packet_free(&Packet);
    av_frame_free(&Encoded);
    av_frame_free(&Input);
    sws_freeContext(Scale);
    avcodec_free_context(&Codec);
    avformat_free_context(Output);
    if (Io) av_freep(&Io->buffer);
    avio_context_free(&Io);
    File.reset();  // removes the temporary file unless it was committed
  }
};

TVideoWriter::TVideoWriter() = default;
TVideoWriter::~TVideoWriter() = default;

bool TVideoWriter::Fail(const std::string& what, int code) {
  Error_ = code ? what + " (" + ErrorText(code) + ")" : what;
  State.reset();
  return false;
}

bool TVideoWriter::Open(const std::string& path, int width, int height, int fps) {
  State = std::make_unique<TState>();
  TState& s = *State;
  Error_.clear();
  av_log_set_level(AV_LOG_QUIET);
  s.Format = VideoFormatOf(path);
  if (s.Format == TVideoFormat::Unknown) return Fail("the video's name must end in .mp4, .webm or .gif");
  if (width < 1 || height < 1 || fps < 1) return Fail("no frames of that size or rate");
  s.Width = width;
  s.Height = height;
  s.File = std::make_unique<TSafeFile>(path);
  if (!s.File->Open()) return Fail("can't create the file");

  const bool gif = s.Format == TVideoFormat::Gif;
  const char* muxer = s.Format == TVideoFormat::Mp4 ? "mp4" : s.Format == TVideoFormat::WebM ? "webm" : "gif";
  int r = avformat_alloc_output_context2(&s.Output, nullptr, muxer, nullptr);
  if (r < 0 || !s.Output) return Fail("can't set up the container", r);
  auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferSize));
  if (!buffer) return Fail("not enough memory");
  s.Io = avio_alloc_context(buffer, IoBufferSize, 1, s.File.get(), nullptr, WritePacket, SeekFile);
  if (!s.Io) {
    av_free(buffer);
    return Fail("not enough memory");
  }
  s.Output->pb = s.Io;
  s.Output->flags |= AVFMT_FLAG_CUSTOM_IO;

  const char* encoderName = s.Format == TVideoFormat::Mp4    ? "libx264"
                            : s.Format == TVideoFormat::WebM ? "libvpx-vp9"
                                                             : "gif";
  const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName);
  if (!encoder) return Fail(std::string("this FFmpeg has no ") + encoderName + " encoder");
  s.Stream = avformat_new_stream(s.Output, nullptr);
  s.Codec = avcodec_alloc_context3(encoder);
  if (!s.Stream || !s.Codec) return Fail("not enough memory");
  // H.264 in 4:2:0 needs even sides; the extra column or row repeats the last.
  const bool even = s.Format == TVideoFormat::Mp4;
  s.Codec->width = even ? (width + 1) & ~1 : width;
  s.Codec->height = even ? (height + 1) & ~1 : height;
  s.Codec->time_base = AVRational{1, fps};
  s.Codec->framerate = AVRational{fps, 1};
  s.Codec->sample_aspect_ratio = AVRational{1, 1};
  s.Codec->pix_fmt = gif ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_YUV420P;
  if (!gif) {
    // The conversion below is BT.601 in limited range; say so in the stream.
    s.Codec->colorspace = AVCOL_SPC_SMPTE170M;
    s.Codec->color_range = AVCOL_RANGE_MPEG;
  }
  if (s.Format == TVideoFormat::Mp4) {
    av_opt_set(s.Codec->priv_data, "preset", "medium", 0);
    av_opt_set(s.Codec->priv_data, "crf", "18", 0);
  } else if (s.Format == TVideoFormat::WebM) {
    s.Codec->bit_rate = 0;  // constant quality
    av_opt_set(s.Codec->priv_data, "crf", "24", 0);
    av_opt_set(s.Codec->priv_data, "deadline", "good", 0);
    av_opt_set(s.Codec->priv_data, "cpu-used", "4", 0);
    av_opt_set(s.Codec->priv_data, "row-mt", "1", 0);
  }
  if (s.Output->oformat->flags & AVFMT_GLOBALHEADER) s.Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((r = avcodec_open2(s.Codec, encoder, nullptr)) < 0) return Fail("can't start the encoder", r);
  if ((r = avcodec_parameters_from_context(s.Stream->codecpar, s.Codec)) < 0) return Fail("can't set up the stream", r);
  s.Stream->time_base = s.Codec->time_base;
  s.Stream->avg_frame_rate = s.Codec->framerate;

  s.Input = av_frame_alloc();
  s.Encoded = av_frame_alloc();
  s.Packet = av_packet_alloc();
  if (!s.Input || !s.Encoded || !s.Packet) return Fail("not enough memory");
  s.Input->format = AV_PIX_FMT_BGR24;
  s.Input->width = s.Codec->width;
  s.Input->height = s.Codec->height;
  if ((r = av_frame_get_buffer(s.Input, 0)) < 0) return Fail("not enough memory", r);

  if (gif) {
    s.Graph = avfilter_graph_alloc();
    if (!s.Graph) return Fail("not enough memory");
    const std::string args = "video_size=" + std::to_string(width) + "x" + std::to_string(height) +
                             ":pix_fmt=" + std::to_string(AV_PIX_FMT_BGR24) + ":time_base=1/" + std::to_string(fps) +
                             ":pixel_aspect=1/1";
    if ((r = avfilter_graph_create_filter(&s.Source, avfilter_get_by_name("buffer"), "in", args.c_str(), nullptr,
                                          s.Graph)) < 0 ||
        (r = avfilter_graph_create_filter(&s.Sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                          s.Graph)) < 0)
      return Fail("can't set up the palette filters", r);
    const AVPixelFormat formats[] = {AV_PIX_FMT_PAL8, AV_PIX_FMT_NONE};
    if ((r = av_opt_set_int_list(s.Sink, "pix_fmts", formats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN)) < 0)
      return Fail("can't set up the palette filters", r);
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (outputs && inputs) {
      outputs->name = av_strdup("in");
      outputs->filter_ctx = s.Source;
      inputs->name = av_strdup("out");
      inputs->filter_ctx = s.Sink;
      r = avfilter_graph_parse_ptr(s.Graph, GifFilters, &inputs, &outputs, nullptr);
      if (r >= 0) r = avfilter_graph_config(s.Graph, nullptr);
    } else {
      r = AVERROR(ENOMEM);
    }
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (r < 0) return Fail("can't set up the palette filters", r);
  } else {
    s.Encoded->format = s.Codec->pix_fmt;
    s.Encoded->width = s.Codec->width;
    s.Encoded->height = s.Codec->height;
    if ((r = av_frame_get_buffer(s.Encoded, 0)) < 0) return Fail("not enough memory", r);
    s.Scale = sws_getContext(s.Codec->width, s.Codec->height, AV_PIX_FMT_BGR24, s.Codec->width, s.Codec->height,
                             AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!s.Scale) return Fail("can't set up the colour conversion");
  }
  if ((r = avformat_write_header(s.Output, nullptr)) < 0) return Fail("can't write the file", r);
  s.HeaderWritten = true;
  return true;
}

bool TVideoWriter::AddFrame(const TDib& picture) {
  if (!State) return false;
  TState& s = *State;
  if (picture.IsEmpty() || picture.Width() != s.Width || picture.Height() != s.Height)
    return Fail("a frame's size differs from the video's");
  int r = av_frame_make_writable(s.Input);
  if (r < 0) return Fail("not enough memory", r);
  // Stored rows run bottom first; the video's top first. Padding repeats the
  // last column and row.
  for (int row = 0; row < s.Input->height; ++row) {
    const int y = s.Height - 1 - std::min(row, s.Height - 1);
    std::uint8_t* out = s.Input->data[0] + static_cast<std::ptrdiff_t>(row) * s.Input->linesize[0];
    if (picture.BitCount() == 24) {
      std::memcpy(out, picture.Row(y), 3 * static_cast<std::size_t>(s.Width));
    } else {
      for (int x = 0; x < s.Width; ++x) {
        const TRgb c = picture.ReadPixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        std::memcpy(out + 3 * x, &c, 3);
      }
    }
    for (int x = s.Width; x < s.Input->width; ++x) std::memcpy(out + 3 * x, out + 3 * (s.Width - 1), 3);
  }
  s.Input->pts = s.NextPts++;
  if (s.Graph) {
    if ((r = av_buffersrc_add_frame_flags(s.Source, s.Input, AV_BUFFERSRC_FLAG_KEEP_REF)) < 0)
      return Fail("can't make the palette", r);
    return Filter(false);
  }
  if ((r = av_frame_make_writable(s.Encoded)) < 0) return Fail("not enough memory", r);
  sws_scale(s.Scale, s.Input->data, s.Input->linesize, 0, s.Input->height, s.Encoded->data, s.Encoded->linesize);
  s.Encoded->pts = s.Input->pts;
  return Encode(false);
}

bool TVideoWriter::Filter(bool flush) {
  TState& s = *State;
  for (;;) {
    av_frame_unref(s.Encoded);
    const int r = av_buffersink_get_frame(s.Sink, s.Encoded);
    if (r == AVERROR(EAGAIN) || (flush && r == AVERROR_EOF)) return true;
    if (r < 0) return Fail("can't make the palette", r);
    if (!Encode(false)) return false;
  }
}

bool TVideoWriter::Encode(bool flush) {
  TState& s = *State;
  int r = avcodec_send_frame(s.Codec, flush ? nullptr : s.Encoded);
  if (r < 0) return Fail("can't encode a frame", r);
  while ((r = avcodec_receive_packet(s.Codec, s.Packet)) >= 0) {
    if (s.Packet->duration == 0) s.Packet->duration = 1;
    av_packet_rescale_ts(s.Packet, s.Codec->time_base, s.Stream->time_base);
    s.Packet->stream_index = s.Stream->index;
    if ((r = av_interleaved_write_frame(s.Output, s.Packet)) < 0) return Fail("can't write the file", r);
  }
  if (r != AVERROR(EAGAIN) && r != AVERROR_EOF) return Fail("can't encode a frame", r);
  return true;
}

bool TVideoWriter::Finish() {
  if (!State) return false;
  TState& s = *State;
  int r = 0;
  if (s.Graph) {
    if ((r = av_buffersrc_add_frame_flags(s.Source, nullptr, 0)) < 0) return Fail("can't make the palette", r);
    if (!Filter(true)) return false;
  }
  if (!Encode(true)) return false;
  s.TrailerWritten = true;
  if ((r = av_write_trailer(s.Output)) < 0) return Fail("can't write the file", r);
  avio_flush(s.Io);
  if (s.Io->error < 0) return Fail("can't write the file", s.Io->error);
  if (!s.File->Commit()) return Fail("can't write the file");
  State.reset();
  return true;
}

}  // namespace quelvane
