/*
 * Anchors the virtual destructor of the run queue's base class, which the scheduled wizard
 * inherits.
 */
#include "servicetest/ServiceTestController.h"

CServiceTestQueueStandIn::~CServiceTestQueueStandIn() = default;
