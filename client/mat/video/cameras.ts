// Camera capture: whether this page may use a camera at all, the cameras present, and opening one.

/** Cameras and recording exist only on a secure page of a browser that has both. */
export function cameraAvailable(): boolean {
  return (
    typeof window !== 'undefined' &&
    window.isSecureContext === true &&
    typeof navigator.mediaDevices?.getUserMedia === 'function' &&
    typeof MediaRecorder !== 'undefined'
  );
}

export async function videoInputs(): Promise<MediaDeviceInfo[]> {
  try {
    return (await navigator.mediaDevices.enumerateDevices()).filter((d) => d.kind === 'videoinput');
  } catch {
    return [];
  }
}

/** A camera, video only, ideally 1280×720; the given device exactly when one is named. */
export function openCamera(deviceId: string): Promise<MediaStream> {
  return navigator.mediaDevices.getUserMedia({
    audio: false,
    video: { width: { ideal: 1280 }, height: { ideal: 720 }, ...(deviceId ? { deviceId: { exact: deviceId } } : {}) },
  });
}

/** Whether the failure was the user's (or the browser's) refusal rather than a missing camera. */
export function refused(e: unknown): boolean {
  const name = (e as { name?: string } | null)?.name;
  return name === 'NotAllowedError' || name === 'SecurityError' || name === 'PermissionDeniedError';
}

export const deviceOf = (s: MediaStream | null): string => s?.getVideoTracks()[0]?.getSettings().deviceId ?? '';

export function stopStream(s: MediaStream | null): void {
  for (const t of s?.getTracks() ?? []) {
    t.onended = null;
    t.stop();
  }
}

/** A hidden, muted player of a camera stream, whose frames the compositor draws. */
export function playerOf(s: MediaStream): HTMLVideoElement {
  const v = document.createElement('video');
  v.muted = true;
  v.playsInline = true;
  v.autoplay = true;
  v.srcObject = s;
  void v.play().catch(() => {});
  return v;
}
