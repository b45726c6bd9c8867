#include "output/ZR_AviCompressors.h"

#include <set>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {

bool OpensWith(const AVCodec* encoder, uint32_t code, int frameRate) {
  AVCodecContext* context = avcodec_alloc_context3(encoder);
  if (!context) return false;
  AVPixelFormat format = AV_PIX_FMT_BGR24;
  if (encoder->id != AV_CODEC_ID_RAWVIDEO && encoder->pix_fmts)
    format = avcodec_find_best_pix_fmt_of_list(encoder->pix_fmts, AV_PIX_FMT_BGR24, 0, nullptr);
  context->width = ZR_AviCompressors::kProbeSize;
  context->height = ZR_AviCompressors::kProbeSize;
  context->pix_fmt = format;
  context->time_base = AVRational{1, frameRate};
  context->framerate = AVRational{frameRate, 1};
  context->codec_tag = code;
  context->max_b_frames = 0;
  context->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_GLOBAL_HEADER;
  context->global_quality = FF_QP2LAMBDA * 2;
  const bool opened = avcodec_open2(context, encoder, nullptr) >= 0;
  avcodec_free_context(&context);
  return opened;
}

// Movies play at 5..30 frames per second: an encoder that takes only the standard rates
// (MPEG-1 and -2) would fail on most of them.
bool OpensAtMovieRates(const AVCodec* encoder, uint32_t code) {
  return OpensWith(encoder, code, 5) && OpensWith(encoder, code, 29);
}

const AVCodec* EncoderOf(uint32_t code) {
  const AVCodecTag* const tags[] = {avformat_get_riff_video_tags(), nullptr};
  const AVCodecID id = av_codec_get_id(tags, code);
  return id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(id);
}

std::vector<ZR_AviCompressors::Entry> Probe() {
  std::vector<ZR_AviCompressors::Entry> list;
  // Encoders that cannot take the frames say so on the log; the probe expects that.
  const int level = av_log_get_level();
  av_log_set_level(AV_LOG_QUIET);
  std::set<AVCodecID> seen;
  const AVCodecTag* const tags[] = {avformat_get_riff_video_tags(), nullptr};
  // The RIFF tag table is not walkable from outside: every video encoder is asked for its
  // tag instead (the first tag of a codec, the one the muxer writes), in FFmpeg's order.
  const AVCodec* encoder = nullptr;
  void* iterator = nullptr;
  while ((encoder = av_codec_iterate(&iterator))) {
    if (!av_codec_is_encoder(encoder) || encoder->type != AVMEDIA_TYPE_VIDEO) continue;
    if (seen.count(encoder->id)) continue;
    unsigned int code = 0;
    if (!av_codec_get_tag2(tags, encoder->id, &code)) continue;
    // The tag must lead back to this encoder, or ZR_Avi would pick another one.
    if (EncoderOf(code) != encoder) continue;
    seen.insert(encoder->id);
    if (!OpensAtMovieRates(encoder, code)) continue;
    list.push_back({code, encoder->long_name ? encoder->long_name : encoder->name});
  }
  av_log_set_level(level);
  return list;
}

}  // namespace

const std::vector<ZR_AviCompressors::Entry>& ZR_AviCompressors::List() {
  static const std::vector<Entry> list = Probe();
  return list;
}

bool ZR_AviCompressors::Opens(uint32_t code) {
  const AVCodec* encoder = EncoderOf(code);
  if (!encoder) return false;
  const int level = av_log_get_level();
  av_log_set_level(AV_LOG_QUIET);
  const bool opened = OpensAtMovieRates(encoder, code);
  av_log_set_level(level);
  return opened;
}
