/*
 * Adds the same three angle steps on each frame, unscaled by time.
 */
#include "gameplay/Rotation.h"

#include "platform/core/transform.h"

void Rotation::on_frame() { transform().rotate_euler(glm::vec3(float(xAngle), float(yAngle), float(zAngle))); }
