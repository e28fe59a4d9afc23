/*
 * Tells from the arguments and standard input whether this process is the decoder, and runs its
 * loop with PictureDecode::decode.
 */
#include "decoder/role.h"

#include "decoder/protocol.h"
#include "decoder/service.h"
#include "decoder/standardstreams.h"

#include <cstring>

namespace DecoderRole {

bool isAsked(int argc, char *argv[])
{
    return argc == 2 && std::strcmp(argv[1], DecoderProtocol::roleArgument) == 0 && StandardStreams::inputIsPipe();
}

void run()
{
    DecoderService::serve(PictureDecode::decode);
}

}
