// Everything a caller of the nubrix client library needs.
#pragma once

#include <nubrix/NubrixBridge.h>
#include <nubrix/NubrixClient.h>
#include <nubrix/NubrixException.h>
#include <nubrix/Records.h>
#include <nubrix/RequestDocuments.h>
