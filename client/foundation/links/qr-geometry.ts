// Shared by the QR generator part and the application's drawings of its codes.
/** Light modules around the code, as the standard asks. */
export const QUIET_ZONE = 4;
export const DEFAULT_QR_SIZE = 180;
