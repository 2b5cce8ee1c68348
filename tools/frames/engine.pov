// The opposed-piston engine at one position of its cycle.  Rendered as an
// animation of 18 frames; frame k shows crank angle 20 degrees times k.
#version 3.7;

global_settings { assumed_gamma 1.0 }

#include "engine_parts.inc"

#declare FrameCount = 18;
// Driven by the frame number rather than the clock, so the last frame is one
// step before the first and the loop has no seam.
#declare CrankAngle = 360 * frame_number / FrameCount;

// Fixed orthographic three-quarter view from the front, above the intake
// end.  The azimuth follows from the elevation so that the cylinder axis
// rises by AxisRise on the picture, and the width of the view follows from
// how many pixels the exhaust stroke is to span along that axis.
#declare AxisRise = 24;
#declare ViewElevation = 50;
#declare ExhaustTravelPixels = 184;
#declare ViewAzimuth = degrees(atan(tan(radians(AxisRise)) / sin(radians(ViewElevation))));
#declare ViewDirection = <sin(radians(ViewAzimuth)) * cos(radians(ViewElevation)),
                          -sin(radians(ViewElevation)),
                          cos(radians(ViewAzimuth)) * cos(radians(ViewElevation))>;
#declare AxisForeshortening = vlength(<cos(radians(ViewAzimuth)),
                                       sin(radians(ViewAzimuth)) * sin(radians(ViewElevation)), 0>);
#declare ViewWidth = 1000 * 2 * ExhaustThrow * AxisForeshortening / ExhaustTravelPixels;
#declare ViewCentre = <142, 2.5, 8.5>;

camera {
  orthographic
  location ViewCentre - 2000 * ViewDirection
  look_at ViewCentre
  right x * ViewWidth
  up y * ViewWidth * 600 / 1000
}

background { rgb 1 }

light_source {
  <0, 0, 0> color rgb 1
  parallel
  point_at <-0.4, -1, 0.6>
  shadowless
}

#declare IntakePinX = YokePinX(CrankAngle);
#declare IntakeCrown = IntakeCrownX(CrankAngle);
#declare CrossheadPinX = CrossheadX(CrankAngle);
#declare ExhaustCrown = ExhaustCrownX(CrankAngle);
#declare ExhaustPistonEndX = ExhaustCrown + ExhaustPistonLength;

Liner()
IntakePiston(IntakeCrown)
IntakeYoke(IntakePinX, IntakeCrown)
EndDisc(IntakePinX)
ExhaustPiston(ExhaustCrown)
Bridge(ExhaustPistonEndX)
#for (Side, -1, 1, 2)
  Crosshead(Side, CrossheadPinX)
  CrossheadRod(Side, CrossheadPinX, ExhaustPistonEndX)
  Crankshaft(Side, CrankAngle)
  #local CrankCentre = <CrankX, Side * CrankHeight>;
  #local Throw = <cos(radians(CrankAngle)), sin(radians(CrankAngle))>;
  ConnectingRod(CrankCentre + ExhaustThrow * Throw, <CrossheadPinX, Side * CrankHeight>,
                Side * LongRodPlane)
  ConnectingRod(CrankCentre - IntakeThrow * Throw, <IntakePinX, Side * CrankHeight>,
                Side * ShortRodPlane)
#end
