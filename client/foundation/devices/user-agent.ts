// The label a device gives itself in the devices table: its kind and, when recognised, its browser.

const TV = /smarttv|smart-tv|tizen|web0s|webos|bravia|aft/i;

export function deviceKind(ua: string): string {
  if (ua.includes('iPad')) return 'iPad';
  if (ua.includes('iPhone')) return 'iPhone';
  if (ua.includes('Android')) return ua.includes('Mobile') ? 'Android-телефон' : 'Android-планшет';
  if (TV.test(ua)) return 'Телевизор';
  if (ua.includes('Mac')) return 'Mac';
  if (ua.includes('Windows')) return 'Windows';
  if (ua.includes('Linux')) return 'Linux';
  return 'Устройство';
}

export function browserName(ua: string): string {
  if (ua.includes('YaBrowser')) return 'Яндекс Браузер';
  if (ua.includes('Edg/')) return 'Edge';
  if (ua.includes('Chrome/')) return 'Chrome';
  if (ua.includes('Firefox/')) return 'Firefox';
  if (ua.includes('Safari/')) return 'Safari';
  return '';
}

export function deviceLabel(ua: string): string {
  const browser = browserName(ua);
  return browser ? `${deviceKind(ua)}, ${browser}` : deviceKind(ua);
}
